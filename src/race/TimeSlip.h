// The time slip of a race: where both bikes' fronts are past the start line
// each tick, the times they cross the marks (interpolated between the two
// ticks around each crossing), the trap speeds, the reaction, and the
// player's launch and shifts for the shift chart. Sits on the game
// controller's object; allocates nothing once the scene is built.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "engine/component.h"

namespace engine {
class GameObject;
}
class GameConTroller;

struct SlipCard {  // one rider's slip; nullopt = mark not reached
  std::optional<double> reaction_s, t60ft_s, t330ft_s, eighth_et_s, eighth_trap_kmh, t1000ft_s,
      quarter_et_s, quarter_trap_kmh;
  bool falseStart = false;

  bool operator==(const SlipCard&) const = default;
};

// The one rule for a new personal best, used by the panel and the front end
// alike: the player finished the race's distance without a false start and
// beat `best` (or there is none) by at least the thousandth the slip shows.
bool IsNewBest(const SlipCard& run, bool far, const SlipCard* best);

// A time in whole thousandths as the slip and the result round it for
// showing (half away from zero).
double ShownThousandths(double seconds);

// The elapsed time of the race's distance: the quarter on the far line, the
// eighth otherwise.
std::optional<double> RaceEt(const SlipCard& card, bool far);

// Distances past the start line, in scene units (1 unit = 1/3.6 m).
namespace slip_marks {
inline constexpr double k60ft = 65.837;
inline constexpr double k330ft = 362.102;
inline constexpr double k1000ft = 1097.28;
inline constexpr double kTrap = 72.420;  // 66 ft: the trap before a finish line
}  // namespace slip_marks

class TimeSlip : public engine::Component {
 public:
  enum class Verdict : unsigned char { Perfect, Early, Late, None };  // None: below the early band
  struct Shift {
    int from = 0, to = 0;  // gears
    float progress = 0;    // shift progress, % (the window is 85..100)
    Verdict verdict = Verdict::None;
    double t = 0;  // game clock
  };
  struct Launch {
    bool done = false;
    float revs = 0;    // 0..100 at the clutch release
    float charge = 0;  // 0..1 launch charge used
    double t = 0;      // game clock at the clutch release
  };
  static constexpr std::size_t kMaxShifts = 16;

  // Scene wiring (set by the builder).
  engine::GameObject* Player1 = nullptr;
  engine::GameObject* AI = nullptr;
  engine::GameObject* StartLine = nullptr;  // "Vach_XuatPhat"
  engine::GameObject* NearLine = nullptr;   // the finish as built
  engine::GameObject* FarLine = nullptr;    // FarDistanceObject
  GameConTroller* gct = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Told by the race as it happens.
  void NoteGo(double t);
  void NotePlayerLaunch(double t, float revs, float charge);
  void NoteOpponentLaunch(double t);
  void NoteShift(int from, int to, float progress, const char* result, double t);

  const SlipCard& player() const { return cards_[0]; }
  const SlipCard& opponent() const { return cards_[1]; }
  bool far() const { return far_; }
  bool opponentRaced() const { return opponentRaced_; }  // false in a single run
  double playerDistance() const { return bikes_[0].d; }
  double opponentDistance() const { return bikes_[1].d; }
  double nearDistance() const { return nearD_; }  // the near line past the start line
  double farDistance() const { return farD_; }
  const Launch& launch() const { return launch_; }
  const std::optional<double>& goTime() const { return goT_; }  // game clock at the go lamp
  std::size_t shiftCount() const { return shiftCount_; }
  const Shift& shift(std::size_t i) const { return shifts_[i]; }

 private:
  enum Mark : std::size_t { kStart, k60, k330, kNearTrap, kNear, k1000, kFarTrap, kFar, kMarks };
  struct Bike {
    engine::GameObject* object = nullptr;
    float frontOffset = 0;  // the front's z ahead of the object's
    double d = 0;            // front past the start line, units
    double t = 0;            // game clock of `d`
    bool sampled = false;
    std::optional<double> launchT;
    std::array<std::optional<double>, kMarks> crossed{};  // game clock at each mark
  };
  float FrontPastStart(const Bike& b) const;
  void Sample(Bike& b, const char* who);
  void Fill(std::size_t i);

  std::array<Bike, 2> bikes_{};
  std::array<double, kMarks> marks_{};
  std::array<SlipCard, 2> cards_{};
  std::array<Shift, kMaxShifts> shifts_{};
  std::size_t shiftCount_ = 0;
  Launch launch_;
  std::optional<double> goT_;
  float startZ_ = 0;
  double nearD_ = 0, farD_ = 0;
  bool far_ = false;
  bool opponentRaced_ = true;
};
