/*
 * Runs one race from the clutch press to the result screen. PlayerReady starts the DemNguoc
 * routine, which counts the lamps down and at zero opens the race clock and launches the opponent.
 * VeDich and AIVeDich then compete for the result: the first to run writes the labels, schedules
 * the slow motion and the sound shutdown, and sets DaCoKetQua so that the other cannot overwrite
 * it. A false start is only noted by DeLoi and takes effect when a finish is written. The two exit
 * buttons share one advert counter.
 */
#include "race/GameConTroller.h"

#include <cmath>

#include "data/Keys.h"
#include "engine/adverts.h"
#include "engine/format.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "engine/ui.h"
#include "race/AIcontroller.h"
#include "race/DenTinhHieu.h"
#include "race/PlayerController.h"
#include "race/TimeSlip.h"
#include "startup/InterstitialAD.h"

namespace {
void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
constexpr const char* kFalseStart = "FALSE START";
}  // namespace

void GameConTroller::Awake() {
  // Every race scene clears the flags itself: they outlive scene loads.
  BatDauChay = false;
  BatDauDem = false;
  DaCoKetQua = false;
  Show(MenuUI, false);
  Show(GameplayUI, true);
}

void GameConTroller::Start() {
  time().setTimeScale(1);  // undoes the last race's slow motion or pause
  // Resolve looks up AI_ctl before the opponent is hidden below, so AI_ctl can be set in a solo
  // run too. Code that must not act there has to ask RidesAlone, as DemNguoc does.
  Resolve();

  if (RidesAlone(store().GetInt(Keys::SingleMode))) Show(AI, false);
  // Only z is taken from the far marker; the finish line keeps its own x and y.
  if (store().GetInt(Keys::DuongChay) == 1 && VachDich && FarDistanceObject) {
    engine::Vec3 p = VachDich->transform().position();
    p.z = FarDistanceObject->transform().position().z;
    VachDich->transform().SetPosition(p);
  }
}

// Control events of a tick land before that tick's start steps, so the clutch
// can reach PlayerReady before Start has run.
void GameConTroller::Resolve() {
  // Each lookup runs only while its pointer is still null, so repeated calls are harmless and a
  // reference already set is kept.
  if (Player1 && !Player1_ctl) Player1_ctl = Player1->GetComponent<PlayerController>();
  if (AI && !AI_ctl) AI_ctl = AI->GetComponent<AIcontroller>();
  if (SpeedText && !speedText) speedText = SpeedText->GetComponent<engine::Text>();
  if (TimeText && !timeText) timeText = TimeText->GetComponent<engine::Text>();
  // The member DenTinhHieu hides the class of the same name, hence the leading :: in the template
  // argument.
  if (DenTinhHieu && !denTinhHieu) denTinhHieu = DenTinhHieu->GetComponent<::DenTinhHieu>();
  if (ADinGame && !adingame) adingame = ADinGame->GetComponent<InterstitialAD>();
  if (!timeSlip) timeSlip = gameObject().GetComponent<TimeSlip>();
}

void GameConTroller::PlayerReady() {
  // One countdown per race, even if the clutch reports a second press.
  if (BatDauDemNguoc) return;
  Resolve();
  // Set before the routine starts, since this is the flag the guard above tests.
  BatDauDemNguoc = true;
  if (AI_ctl) AI_ctl->ChoPhepXoc = true;
  // The lamp tree shows one waiting lamp for 4 and above, so the random count varies only how long
  // that lamp burns. From 8 it covers the five steps 8 to 4, about 1.75 s, and then 3, 2 and 1
  // follow at the usual pace.
  ThoiGianDemNguoc = random().Range(8, 13);
  StartRoutine(DemNguoc());
}

void GameConTroller::ShowLights(int value) {
  if (denTinhHieu) denTinhHieu->Giayhientai(value);
  if (auto* t = trace())
    t->Emit("lights",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Int("value", value)});
}

engine::Routine GameConTroller::DemNguoc() {
  for (;;) {
    ShowLights(ThoiGianDemNguoc);
    co_await engine::WaitSeconds{0.35f};
    // The step before the go lamp is slightly longer: 0.40 s instead of 0.35 s.
    if (ThoiGianDemNguoc == 1) co_await engine::WaitSeconds{0.05f};
    --ThoiGianDemNguoc;
    if (ThoiGianDemNguoc != 0) continue;
    ShowLights(0);
    // From here a touch of the start line no longer counts as a false start. The go time is stored
    // before the time slip and the opponent are told.
    BatDauDem = true;
    goTime_ = time().time();
    ThoiGianBatDauDem = static_cast<float>(goTime_);
    if (timeSlip) timeSlip->NoteGo(goTime_);
    if (!RidesAlone(store().GetInt(Keys::SingleMode)) && AI_ctl) AI_ctl->DeBa();
    co_return;
  }
}

void GameConTroller::VeDich() {
  // The player arrives second. AIVeDich has switched the row on, and the -1 in ThoiGianVeDichSau
  // lets the time be written once, so touching the line again changes nothing.
  if (DaCoKetQua) {
    // The opponent's result stands; the player's own time goes under it.
    if (ThoiGianVeDichSau < 0 && PlayerTimeRow && PlayerTimeRow->activeSelf()) {
      ThoiGianVeDichSau = static_cast<float>(RaceClock());
      if (auto* t = PlayerTimeLabel())
        t->text =
            DeBaLoi ? kFalseStart : engine::FormatF3(ThoiGianVeDichSau, numberFormat()) + " s";
    }
    return;
  }
  Show(MenuUI, true);
  Show(GameplayUI, false);
  // Starts one second after the finish and halves the time scale at each call: 1, 0.5, 0.25 and so
  // on.
  InvokeRepeating<&GameConTroller::LamCham>("LamCham", 1.0f, 0.1f);
  ThoiGianChayPlayer1 = static_cast<float>(RaceClock());
  const int mode = store().GetInt(Keys::SingleMode);
  // A false start loses even when the player is first across the line. ResultSpeed then keeps its
  // -1 and the stored level is left alone.
  if (DeBaLoi) {
    Show(FAILED_UI, true);
    if (speedText) speedText->text = "0000";
    if (timeText) timeText->text = "0000";
    ShowOwner("YOU");
  } else {
    if (!RidesAlone(mode)) Show(WIN_UI, true);
    // TocDoAo is the shift bonus, kept apart from the gear speed; the bike moves by the sum, so
    // the sum is shown.
    const float speed = Player1_ctl ? Player1_ctl->TocDoHienTai + Player1_ctl->TocDoAo : 0.0f;
    if (speedText) speedText->text = engine::FormatF0(speed, numberFormat());
    if (timeText) timeText->text = engine::FormatF3(ThoiGianChayPlayer1, numberFormat());
    ResultSpeed = speed;
    ShowOwner("YOU");
    if (mode == 2) {
      // Saturates at the top level: no stored level can overflow the step.
      const std::int64_t level = store().GetInt(Keys::PlayerLevel);
      store().SetInt(Keys::PlayerLevel, Keys::Narrow(Keys::PlayerLevel, level + 1));
      // Read back from the store because the narrowed value may equal the old one at the top
      // level. The level board is shown and the restart button hidden in either case.
      LevelRaised = store().GetInt(Keys::PlayerLevel) > level;
      Show(LevelBoard, true);
      Show(RestartButton, false);
    }
  }
  Invoke<&GameConTroller::DisableFXsound>("DisableFXsound", 1.1f);
  // From now on AIVeDich returns at once and VeDich can only fill in the late time.
  DaCoKetQua = true;
  if (Player1_ctl) Player1_ctl->win = true;
  if (auto* t = trace())
    t->Emit("finish", {engine::TraceField::Num("t", time().time()),
                       engine::TraceField::Str("winner", "player"),
                       engine::TraceField::Bool("false_start", DeBaLoi)});
}

void GameConTroller::AIVeDich() {
  if (DaCoKetQua) return;
  Show(MenuUI, true);
  Show(GameplayUI, false);
  InvokeRepeating<&GameConTroller::LamCham>("LamCham", 1.0f, 0.1f);
  ThoiGianChayAI = static_cast<float>(RaceClock());
  if (!RidesAlone(store().GetInt(Keys::SingleMode))) Show(AIWIN_UI, true);
  // The opponent has no bonus speed, so its gear speed is the whole figure.
  const float speed = AI_ctl ? AI_ctl->TocDoHienTai : 0.0f;
  if (speedText) speedText->text = engine::FormatF0(speed, numberFormat());
  if (timeText) timeText->text = engine::FormatF3(ThoiGianChayAI, numberFormat());
  ResultSpeed = speed;
  ShowOwner("WINNER");
  Show(PlayerTimeRow, true);  // its time comes when the player is across the line
  // A run that jumped the start has no time to show; the banner does not say so.
  if (DeBaLoi) {
    if (auto* t = PlayerTimeLabel()) t->text = kFalseStart;
  } else {
    ShowProjectedPlayerTime();
  }
  DaCoKetQua = true;
  Invoke<&GameConTroller::DisableFXsound>("DisableFXsound", 1.1f);
  if (auto* t = trace())
    t->Emit("finish",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("winner", "ai"),
             engine::TraceField::Bool("false_start", DeBaLoi)});
}

// Null when the label object is not wired or carries no Text; callers test for it.
engine::Text* GameConTroller::PlayerTimeLabel() {
  return PlayerTimeText ? PlayerTimeText->GetComponent<engine::Text>() : nullptr;
}

// The slow motion that follows a result nearly stops the clock, so a player
// well behind may never reach the line on screen: until they do, the row
// shows when they would at their present speed.
void GameConTroller::ShowProjectedPlayerTime() {
  auto* label = PlayerTimeLabel();
  if (!Player1_ctl || !Player1 || !VachDich || !label) return;
  const float speed = Player1_ctl->TocDoHienTai + Player1_ctl->TocDoAo;
  const float left = VachDich->transform().position().z - Player1->transform().position().z;
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(speed > 0) || !(left > 0)) return;
  // Assumes constant speed: at 9 s with 30 units left and a speed of 60, the estimate is 9.5 s. A
  // tiny speed can push the quotient to infinity, which the next test drops, leaving the label as
  // it was.
  const float at = static_cast<float>(RaceClock()) + left / speed;
  if (!std::isfinite(at)) return;
  label->text = "\u2248" + engine::FormatF3(at, numberFormat()) + " s";
}

// Only records the fault; the race runs on, and VeDich or AIVeDich reads the flag at the finish.
void GameConTroller::DeLoi() {
  DeBaLoi = true;
  if (auto* t = trace()) t->Emit("false_start", {engine::TraceField::Num("t", time().time())});
}

void GameConTroller::LamCham() { time().setTimeScale(time().timeScale() * 0.5f); }

void GameConTroller::DisableFXsound() {
  if (Player1_ctl) Player1_ctl->SetNullFX();
  if (AI_ctl) AI_ctl->SetNullFX();
}

void GameConTroller::PauseGame() {
  if (!GamePause) {
    GamePause = true;
    Show(GameplayUI, false);
    time().setTimeScale(0);
  } else {
    time().setTimeScale(1);
    Show(GameplayUI, true);
    GamePause = false;
  }
  if (auto* t = trace())
    t->Emit("pause", {engine::TraceField::Num("t", time().time()),
                      engine::TraceField::Bool("paused", GamePause)});
}

// Before the go lamp goTime_ is still 0, so this returns the plain game clock. The subtraction
// stays in double and callers narrow the small result.
double GameConTroller::RaceClock() const { return time().time() - goTime_; }

bool GameConTroller::AdvertLoaded() const {
  return adingame && adingame->interstitial && adingame->interstitial->IsLoaded();
}

void GameConTroller::btn_Restart() {
  if (store().GetInt(Keys::SingleMode) == kLaunchPractice) {  // no advert for a practice
    BatDauChay = false;
    BatDauDem = false;
    game().LoadScene("2k");
    return;
  }
  // Each exit spends one from the counter, and nothing in this class refills it. With 2 stored,
  // two exits go straight through and the third shows an advert if one is loaded, or else loads
  // the scene anyway.
  const int ads = store().GetInt(Keys::ADcount);
  if (ads > 0) {
    store().SetInt(Keys::ADcount, ads - 1);
    BatDauChay = false;
    BatDauDem = false;
    game().LoadScene("2k");
  } else if (AdvertLoaded()) {
    adingame->ShowInterstitialAD();
  } else {
    game().LoadScene("2k");
    BatDauChay = false;
    BatDauDem = false;
  }
}

void GameConTroller::btn_Back2MainMenu() {
  if (store().GetInt(Keys::SingleMode) == kLaunchPractice) {
    Show(MenuUI, false);
    game().LoadScene("MenuGame");
    return;
  }
  // The same counter as in btn_Restart, so restarts and returns to the menu use it up together.
  const int ads = store().GetInt(Keys::ADcount);
  if (ads > 0) {
    store().SetInt(Keys::ADcount, ads - 1);
    Show(MenuUI, false);
    game().LoadScene("MenuGame");
  } else if (AdvertLoaded()) {
    adingame->ShowInterstitialAD();
  } else {
    Show(MenuUI, false);
    game().LoadScene("MenuGame");
  }
}

void GameConTroller::ShowOwner(const char* whose) {
  if (auto* t = ResultOwner ? ResultOwner->GetComponent<engine::Text>() : nullptr) t->text = whose;
}

// Compares distances from this object, not race positions along z. A tie counts for the player,
// and so does a missing bike.
bool GameConTroller::PlayerBiggerAI() {
  if (!Player1 || !AI) return true;
  const engine::Vec3 here = transform().position();
  return engine::Vec3::Distance(Player1->transform().position(), here) >=
         engine::Vec3::Distance(AI->transform().position(), here);
}
