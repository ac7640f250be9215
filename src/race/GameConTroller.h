// Owner of one race: countdown, race clock, result, slow motion, pause, and
// the way out (restart or menu) past the advert counter.
#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class PlayerController;
class AIcontroller;
class DenTinhHieu;
class InterstitialAD;
class TimeSlip;

class GameConTroller : public engine::Component {
 public:
  // Race-wide flags, cleared by every new race scene. One copy per thread:
  // the balance simulator runs a race on each of several threads at once.
  static inline thread_local bool BatDauChay = false;  // player's clutch released: bike launched
  static inline thread_local bool BatDauDem = false;   // countdown over: race clock runs
  static inline thread_local bool DaCoKetQua = false;  // first finish decided the result
  // Holds this thread's flags while another race is played beside the one
  // that owns them (a best's ghost, a server's check) and puts them back.
  struct FlagsKept {
    bool launched = BatDauChay, counting = BatDauDem, decided = DaCoKetQua;
    FlagsKept() = default;
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;
    ~FlagsKept() {
      BatDauChay = launched;
      BatDauDem = counting;
      DaCoKetQua = decided;
    }
  };

  // "SingleMode" beside the design's 0 (a race), 1 (solo) and 2 (championship):
  // the launch practice, the start of a solo run again and again, told how it
  // went, counting no adverts and making no level and no best.
  static constexpr int kLaunchPractice = 3;
  // The race has no opponent: a solo run or a practice.
  static bool RidesAlone(int mode) { return mode == 1 || mode == kLaunchPractice; }

  // Scene wiring (set by the builder) and race state, public for the builder,
  // the HUD and the tests.
  engine::GameObject* Player1 = nullptr;
  engine::GameObject* AI = nullptr;
  engine::GameObject* VachDich = nullptr;           // finish line
  engine::GameObject* FarDistanceObject = nullptr;  // its z is the far finish
  engine::GameObject* GameplayUI = nullptr;         // in-race overlay
  engine::GameObject* MenuUI = nullptr;             // result overlay
  engine::GameObject* DenTinhHieu = nullptr;        // start lights object
  ::DenTinhHieu* denTinhHieu = nullptr;
  engine::GameObject* WIN_UI = nullptr;
  engine::GameObject* AIWIN_UI = nullptr;
  engine::GameObject* FAILED_UI = nullptr;
  engine::GameObject* SpeedText = nullptr;
  engine::Text* speedText = nullptr;
  engine::GameObject* TimeText = nullptr;
  engine::Text* timeText = nullptr;
  engine::GameObject* LevelBoard = nullptr;
  engine::GameObject* RestartButton = nullptr;
  engine::GameObject* ADinGame = nullptr;
  InterstitialAD* adingame = nullptr;
  PlayerController* Player1_ctl = nullptr;
  AIcontroller* AI_ctl = nullptr;
  TimeSlip* timeSlip = nullptr;  // on this object; told of the go lamp
  bool BatDauDemNguoc = false;    // countdown started
  int ThoiGianDemNguoc = 0;       // countdown steps still to show
  float ThoiGianBatDauDem = 0;    // game clock at the go lamp: zero of the race clock
  float ThoiGianChayPlayer1 = 0;  // player's race time, s
  float ThoiGianChayAI = 0;       // opponent's race time, s
  bool GamePause = false;
  bool DeBaLoi = false;  // false start recorded
  // Whose numbers the result shows ("YOU" / "WINNER"), and when the opponent
  // won, the player's own time under them once the player is across the line.
  engine::GameObject* ResultOwner = nullptr;     // label
  engine::GameObject* PlayerTimeRow = nullptr;   // group shown under the winner's numbers
  engine::GameObject* PlayerTimeText = nullptr;  // label in it: the player's time, "f3"
  float ThoiGianVeDichSau = -1;                  // the player's race time after losing; -1 not yet
  // What the result's labels were written from, for a front end that shows
  // them in the player's units: the speed in speed units (-1 after a false
  // start, when the labels read "0000"), and whether a championship win
  // raised the stored level (at the top level it cannot).
  float ResultSpeed = -1;
  bool LevelRaised = false;

  void Awake() override;
  void Start() override;

  void Resolve();  // the looked-up references, for hooks that can run before Start
  void PlayerReady();
  void VeDich();
  void AIVeDich();
  void DeLoi();
  void LamCham();
  void DisableFXsound();
  void PauseGame();
  void btn_Restart();
  void btn_Back2MainMenu();
  bool PlayerBiggerAI();
  // The go lamp's game time as the clock held it. ThoiGianBatDauDem keeps it
  // as a float, which hours into a session is a millisecond off (a month in,
  // a tenth of a second): race times are measured from this one.
  double GoTime() const { return goTime_; }
  // Race-clock seconds now: the game clock less the go time.
  double RaceClock() const;

 private:
  double goTime_ = 0;
  engine::Routine DemNguoc();
  void ShowLights(int value);
  bool AdvertLoaded() const;
  void ShowOwner(const char* whose);
  void ShowProjectedPlayerTime();
  engine::Text* PlayerTimeLabel();
};
