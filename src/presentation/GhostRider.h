// The best run on this bike and distance riding along in the player's lane:
// a see-through bike moved along a track worked out before the race (its
// front past the start line by race clock), and on the HUD the gap to it at
// each mark as the player passes it. It only reads the race: no random draws,
// no colliders, nothing allocated once the track is given.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameConTroller;
class TimeSlip;

// Where a recorded run's player was: the bike's front past the start line
// (units) by race clock (seconds after the go lamp), one sample a tick.
struct GhostTrack {
  std::vector<double> t;  // rising; the first is the first tick after the go lamp
  std::vector<double> d;

  bool empty() const { return t.empty() || t.size() != d.size(); }
  // The distance at race clock `at`, between the samples around it; the
  // first before the track and the last after it. `cursor` carries the
  // search on from the last call, so a race that only moves forward walks
  // the track once.
  double DistanceAt(double at, std::size_t& cursor) const;
  // The race clock the front first reached `distance`, interpolated between
  // the two samples around it; nullopt if it never did.
  std::optional<double> TimeAt(double distance) const;
};

class GhostRider : public engine::Component {
 public:
  // The marks the HUD gap is shown at, in order along the strip.
  enum Mark : std::size_t { k60ft, k330ft, kEighth, k1000ft, kQuarter, kMarks };
  // Its name in feet: "60 FT", ..., "1/4 MILE" (in metres the HUD names its distance).
  static const char* MarkName(std::size_t mark);

  // Scene wiring (set by the builder).
  engine::GameObject* Player1 = nullptr;    // its lane, and the marks it passes
  engine::GameObject* StartLine = nullptr;  // "Vach_XuatPhat"
  engine::GameObject* NearLine = nullptr;   // the finish as built
  engine::GameObject* FarLine = nullptr;    // FarDistanceObject
  engine::GameObject* Bike = nullptr;       // the see-through bike, hidden without a ghost
  engine::GameObject* Wheels[2] = {};       // on it, turned as far as it has rolled
  float WheelRadius = 0.33f;
  engine::GameObject* GapText = nullptr;   // HUD plate shown a while at each mark
  engine::GameObject* GapLabel = nullptr;  // its text
  GameConTroller* gct = nullptr;
  const TimeSlip* slip = nullptr;  // its go time is exact; the race's own is a float
  float GapShownFor = 2.5f;  // s a gap stays up (unscaled: through the slow motion too)
  // Where the plate goes once the result is up: over the place of the shift
  // chart, which waits for it (its anchor is the screen's top middle).
  bool MovesAtResult = false;
  engine::Vec2 ResultOffset{};

  // Rides `track` in this race. Call once the scene is loaded, before or
  // after its first tick. False (and nothing shown) for an empty track or
  // with the ghost turned off in the player's options.
  bool Ride(GhostTrack track);
  bool riding() const { return riding_; }
  // Samples the player's own run into `into` from the go lamp on, in the
  // very steps the ride compares with: how a recording becomes a track.
  void Record(GhostTrack& into) { recording_ = &into; }
  // This race's finish past the start line: the far line or the near one.
  double raceDistance() const;
  // The ghost's front past the start line now.
  double ghostDistance() const { return ghostD_; }
  // Player's elapsed time from the start line to a mark minus the ghost's, s
  // (negative: ahead): the basis the time slip's VS BEST row has, the
  // reaction left out; nullopt until the player passes it, or on a mark this
  // race does not have.
  const std::optional<double>& gap(std::size_t mark) const { return gaps_[mark]; }

  void Awake() override;
  void Update() override;

 private:
  void Place();
  bool gapMoved_ = false;
  void ShowGap(std::size_t mark, double gap);

  GhostTrack track_;
  GhostTrack* recording_ = nullptr;
  std::array<double, kMarks> markD_{};                   // past the start line
  std::array<std::optional<double>, kMarks> ghostAt_{};  // the ghost's race clock there
  std::optional<double> ghostStart_, playerStart_;     // race clock at the start line
  std::array<std::optional<double>, kMarks> gaps_{};
  engine::Text* gapText_ = nullptr;
  std::size_t cursor_ = 0;
  double startZ_ = 0, frontOffset_ = 0, laneX_ = 0;
  double ghostD_ = 0;
  std::optional<double> goT_;  // game clock at the go lamp
  double lastT_ = 0, lastD_ = 0;
  bool sampled_ = false;
  double hideGapAt_ = -1;
  bool riding_ = false;
};
