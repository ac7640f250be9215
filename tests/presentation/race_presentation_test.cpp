// The race scene "2k" with its presentation: templates per catalogue bike,
// and a whole scripted race in which every presentation part does its share.
#include <gtest/gtest.h>

#include <cmath>

#include <set>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "presentation/CameraController.h"
#include "presentation/Character.h"
#include "presentation/DanhSachDanHoi.h"
#include "presentation/KhoiController.h"
#include "presentation/StartusBar.h"
#include "presentation/sound3D.h"
#include "presentation_fixture.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"
#include "scenes/RaceScene.h"
#include "sound/synth.h"

namespace {

using pres_test::RecordingTrace;

// Fills the store with one race: `he` and `xe` pick the player's class and bike, `heAI` and `xeAI`
// the opponent's. In the records, side 1 is the player and side 0 the opponent. It has to run
// before the scene is loaded, as the callers do. An Open record is written for both sides whatever
// the class, with bike 0 when that side rides another class, while the other two records are
// written only for their own class.
void PresetRace(engine::SettingsStore& store, int he, int xe, int heAI, int xeAI) {
  store.SetInt(Keys::HePlayer, he);
  // The key lookup can give null for a class, and then no chosen bike is stored. The class number
  // itself is kept, so a test can ask for a class outside the tables.
  if (const char* k = Keys::XeDangChonOf(he)) store.SetInt(k, xe);
  store.SetInt(Keys::HeAI, heAI);
  if (const char* k = Keys::XeDangChonAIOf(heAI)) store.SetInt(k, xeAI);
  // The bikes' records, as the garage and the opponent picker leave them.
  Pelnox::SetOpenDragBike(store, 1, he == 0 ? xe : 0);
  if (he == 1) Pelnox::SetOgirinalDragBike(store, 1, xe);
  if (he == 2) Pelnox::SetTwoStrokeDragBike(store, 1, xe);
  Pelnox::SetOpenDragBike(store, 0, heAI == 0 ? xeAI : 0);
  if (heAI == 1) Pelnox::SetOgirinalDragBike(store, 0, xeAI);
  if (heAI == 2) Pelnox::SetTwoStrokeDragBike(store, 0, xeAI);
  for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
  store.SetInt(Keys::SingleMode, 0);
  store.SetInt(Keys::DuongChay, 0);
  store.SetInt(Keys::RaceLevel, 1);
}

// A race scene loaded and driven by its real controls, with every trace event recorded for
// counting afterwards. The race flags are static and outlive one game, so they are cleared on both
// ends of its life.
struct Race {
  testing_support::HeadlessGame h{7};
  RecordingTrace trace;
  PlayerController* pct = nullptr;
  AIcontroller* act = nullptr;

  // Order matters: the flags and the store are set first, since loading the scene starts from
  // them, and the trace is attached before the load so that events from the scene's own start are
  // recorded too. The two bikes can be looked up only once the scene exists.
  Race(int he, int xe, int heAI, int xeAI) {
    pres_test::ResetRaceFlags();
    PresetRace(h.store, he, xe, heAI, xeAI);
    h.game.SetTrace(&trace);
    h.Load("2k", BuildRaceScene);
    pct = h.scene().FindComponent<PlayerController>();
    act = h.scene().FindComponent<AIcontroller>();
  }
  ~Race() { pres_test::ResetRaceFlags(); }
  // The found object is dereferenced unchecked, so `name` must be in the scene.
  engine::GameObject& Control(const char* name) { return *h.scene().Find(name); }
  // Press and release each get a frame of their own, so one tap moves the race on by two ticks.
  void Tap(const char* name) {
    h.game.PressControl(Control(name));
    h.Ticks(1);
    h.game.ReleaseControl(Control(name));
    h.Ticks(1);
  }
  // Clutch in, blip until the go lamp, launch, shift near the top of each
  // gear, and run on until the result and the sets' removal.
  void RunWholeRace(const std::function<void()>& everyFrame = {}) {
    h.Seconds(0.3);
    h.game.PressControl(Control("clutch"));
    h.Ticks(1);
    int frame = 0;
    while (!GameConTroller::BatDauDem && frame < 120 * 10) {
      // The throttle is wanted for 30 frames and then let go for 30: frames 0 to 29 on, 30 to 59
      // off, and so on. It is also let go early once `Xoc` reaches 70. Each press and release
      // makes a blip, which the release sounds counted later depend on.
      bool hold = (frame / 30) % 2 == 0 && pct->Xoc < 70;
      // Acts only when the wish differs from the button's present state, so a held throttle isn't
      // pressed anew every frame.
      if (hold != Control("throttle").GetComponent<engine::Button>()->pressed()) {
        if (hold) h.game.PressControl(Control("throttle"));
        else h.game.ReleaseControl(Control("throttle"));
      }
      h.Ticks(1);
      ++frame;
      if (everyFrame) everyFrame();
    }
    // The loop can end in the middle of a blip, so the throttle is let go here in any case. The
    // clutch follows 12 ticks after the go lamp, which keeps the launch from being a jumped start.
    h.game.ReleaseControl(Control("throttle"));
    h.Ticks(12);
    h.game.ReleaseControl(Control("clutch"));
    // At most 3600 rounds, so a race that never finishes ends the loop and fails the caller's
    // check instead of hanging. A round with a shift takes two ticks, yet `everyFrame` is called
    // once for it.
    for (int i = 0; i < 120 * 30 && !GameConTroller::DaCoKetQua; ++i) {
      engine::GameObject& shift = Control("shift");
      if (shift.activeInHierarchy() && pct->PhanTramTocDoHienTai >= 88 &&
          pct->PhanTramTocDoHienTai < 100)
        Tap("shift");
      else
        h.Ticks(1);
      if (everyFrame) everyFrame();
    }
    // The sets are removed some time after the result, so the race runs on before anything is
    // counted.
    h.Seconds(2.5);
  }
  // Without a key it counts all events of that name. With a key, an event lacking the field is
  // passed over. Values are compared as the recorder's text: an integer 2 is "2", but a
  // floating-point 2 is "2.000000".
  int Count(const std::string& event, const std::string& key = "", const std::string& value = "") {
    int n = 0;
    for (const auto& e : trace.events)
      if (e.name == event && (key.empty() || (e.fields.count(key) && e.fields.at(key) == value))) ++n;
    return n;
  }
};

TEST(presentationRaceScene, OneTemplatePerCatalogueBikeSoundingByClassAndBike) {
  testing_support::HeadlessGame h;
  PresetRace(h.store, 0, 0, 0, 1);
  h.Load("2k", BuildRaceScene);
  auto* list = h.scene().FindComponent<DanhSachDanHoi>();
  ASSERT_NE(list, nullptr);
  // Indexed by class number, in the same order as the store's classes.
  const std::vector<DanHoi*>* lists[4] = {&list->DanHoiOpen, &list->DanHoiOriginal,
                                          &list->DanHoiTwoStroke, &list->DanHoiTwoValve};
  for (int he = 0; he < 4; ++he) {
    SCOPED_TRACE(testing::Message() << "class " << he);
    int count = Pelnox::BikeCount(he);
    // A list has at least 10 slots even for a smaller class. With 7 bikes, for example, slots 7 to
    // 9 must exist and be null.
    EXPECT_GE(static_cast<int>(lists[he]->size()), std::max(count, 10));
    std::set<float> revRates, loopRates;
    for (size_t id = 0; id < lists[he]->size(); ++id) {
      DanHoi* d = (*lists[he])[id];
      if (static_cast<int>(id) >= count) {
        EXPECT_EQ(d, nullptr);
        continue;
      }
      ASSERT_NE(d, nullptr) << "bike " << id;
      EXPECT_FALSE(d->gameObject().activeSelf());
      ASSERT_NE(d->Mixer, nullptr);
      EXPECT_EQ(d->Mixer->params().size(), 7u);
      for (const char* p : {"Vol", "Vol_GaAnti", "Vol_Net", "Pit_Net", "Vol_Chay", "Pit_Chay", "Vol_AmPhu"}) {
        float v;
        EXPECT_TRUE(d->Mixer->GetFloat(p, v)) << p;
      }
      std::string tag = ":" + std::to_string(he);
      EXPECT_EQ(d->DeBaClip, nullptr);  // looked up when a copy is made
      EXPECT_EQ(d->objectThongGa->GetComponent<engine::AudioSource>()->clip, "blip_release" + tag);
      EXPECT_EQ(d->objectDeBa->GetComponent<engine::AudioSource>()->clip, "launch" + tag);
      EXPECT_EQ(d->objectVeDich->GetComponent<engine::AudioSource>()->clip, "finish" + tag);
      int loops = 0;
      // Holds the pitch of the loop seen last, so each loop after the first is compared with the
      // one before it. After the three loops it is the set's idle note, used for the ranges below.
      float rate = 0;
      for (auto* c : d->gameObject().children())
        if (auto* a = c->GetComponent<engine::AudioSource>(); a && a->loop) {
          ++loops;
          EXPECT_EQ(a->mixer, d->Mixer);
          EXPECT_NE(a->clip.find(tag), std::string::npos);
          if (loops > 1) {
            EXPECT_EQ(a->pitch, rate) << "the three loops share the idle note";
          }
          rate = a->pitch;
        }
      EXPECT_EQ(loops, 3);
      // Ranges that make sense to the ear and to the mixer.
      EXPECT_LT(d->AmNetMin, d->AmNetMax);
      EXPECT_LT(d->AmChayMin, d->AmChayMax);
      EXPECT_LT(d->AmPhuMin, d->AmPhuMax);
      EXPECT_LE(d->AmChayMax, 0);
      EXPECT_GT(d->volGaAnti, d->AmNetMin);  // a blip swells out of the idle
      // Pitches in octaves above the idle note, which a phone speaker carries:
      // about 80 Hz at idle to 600 Hz at the limiter.
      const float idleHz = rate * sound::kEngineHz;
      // Pitches here are octaves, so a frequency is the idle note times two to that power. From 80
      // Hz, 2.5 octaves give about 453 Hz and 3 give 640 Hz, both within limits, while 3.1 give
      // about 686 Hz, too high.
      EXPECT_GE(idleHz, 75.0f);
      EXPECT_LE(idleHz, 130.0f);
      EXPECT_LT(d->PitchNetMin, d->PitchNetMax);
      EXPECT_GT(d->PitchNetMin, 0.0f) << "a blip starts above the idle note";
      EXPECT_GE(idleHz * std::exp2(d->PitchNetMax), 450.0f);
      EXPECT_LE(idleHz * std::exp2(d->PitchNetMax), 680.0f);
      EXPECT_LE(idleHz * std::exp2(d->PitchChayMax), 680.0f);
      // A gear is entered at about 82 % of its top speed (the catalogue's
      // median) and pulls through about an octave; the shift step dips under
      // where the gear comes in.
      const float span = d->PitchChayMax - d->PitchChayMin;
      // The last 18 % of the range must be 0.85 to 1.15 octaves, so the whole span lies between
      // about 4.7 and 6.4 octaves. With a span of 5.5 from 0, a gear comes in at 4.51, and the
      // shift step must lie between 0 and that.
      EXPECT_NEAR(span * (1 - 0.82f), 1.0f, 0.15f);
      EXPECT_GT(d->PitchDaSo, d->PitchChayMin);
      EXPECT_LT(d->PitchDaSo, d->PitchChayMin + 0.82f * span);
      EXPECT_GT(d->TocDoNet, 0);
      revRates.insert(d->TocDoNet);
      loopRates.insert(rate);
    }
    if (count > 1) {
      // Two bikes may share a value; the class only has to hold more than one.
      EXPECT_GT(revRates.size(), 1u);  // bikes of a class do not all sound alike
      EXPECT_GT(loopRates.size(), 1u);
    }
  }
}

TEST(presentationRaceScene, EveryCatalogueBikeGetsItsOwnSet) {
  for (int he = 0; he < 3; ++he)
    for (int xe = 0; xe < Pelnox::BikeCount(he); ++xe) {
      testing_support::HeadlessGame h;
      pres_test::ResetRaceFlags();
      // The opponent takes the same class counted from the other end: in a class of 10, player
      // bike 3 meets bike 6. Over the loop each bike is thus tried on both sides.
      PresetRace(h.store, he, xe, he, Pelnox::BikeCount(he) - 1 - xe);
      h.Load("2k", BuildRaceScene);
      auto* pct = h.scene().FindComponent<PlayerController>();
      auto* act = h.scene().FindComponent<AIcontroller>();
      ASSERT_NE(pct->danHoi, nullptr) << he << "/" << xe;
      ASSERT_NE(act->danHoi, nullptr) << he << "/" << xe;
      static const char* const names[] = {"Open", "Ogirinal", "TwoStroke"};
      EXPECT_EQ(pres_test::SoundSetOf(pct)->gameObject().name,
                std::string("DanHoi_") + names[he] + "_" + std::to_string(xe));
      EXPECT_EQ(pres_test::SoundSetOf(act)->gameObject().name, std::string("DanHoi_") + names[he] + "_" +
                                                    std::to_string(Pelnox::BikeCount(he) - 1 - xe));
      EXPECT_EQ(pres_test::SoundSetOf(pct)->gameObject().parent(), &pct->gameObject());
      EXPECT_EQ(pres_test::SoundSetOf(act)->gameObject().parent(), &act->gameObject());
      // The message is evaluated only when the check fails, so `front()` isn't called on an empty
      // log.
      EXPECT_TRUE(h.log.lines.empty()) << h.log.lines.front();
    }
}

TEST(presentationRaceScene, AWholeRaceShowsEveryPartAtWork) {
  Race r(0, 7, 2, 1);
  auto* cam = r.h.scene().FindComponent<CameraController>();
  ASSERT_NE(cam, nullptr);
  engine::GameObject* camera = &cam->gameObject();
  ASSERT_NE(r.pct->danHoi, nullptr);
  ASSERT_NE(r.act->danHoi, nullptr);
  // Both sets are noted before the race, because the bike's own pointer is null once its set has
  // been removed.
  engine::GameObject* playerSet = &pres_test::SoundSetOf(r.pct)->gameObject();
  engine::GameObject* aiSet = &pres_test::SoundSetOf(r.act)->gameObject();
  engine::Vec3 cameraAtStart = camera->transform().position();
  bool cameraMovedBeforeLaunch = false;
  float quietest = 0;
  auto* fade = r.h.scene().FindComponent<sound3D>();
  r.RunWholeRace([&] {
    if (!GameConTroller::BatDauChay && !(camera->transform().position() == cameraAtStart))
      cameraMovedBeforeLaunch = true;
    // Keeps the lowest level the opponent's set reached; the check skips frames in which the set
    // is already gone.
    if (r.act->danHoi) quietest = std::min(quietest, pres_test::SoundSetOf(r.act)->GetVol());
  });
  ASSERT_TRUE(GameConTroller::DaCoKetQua);

  // Riders, exhaust and HUD found their bikes.
  ASSERT_NE(r.pct->CharHienTai, nullptr);
  ASSERT_NE(r.act->CharHienTai, nullptr);
  EXPECT_NE(r.pct->khoiControl, nullptr);
  EXPECT_NE(r.act->khoiControl, nullptr);
  EXPECT_NE(r.pct->statusBar, nullptr);
  auto* riderAni = pres_test::RiderOf(r.pct)->gameObject().GetComponent<engine::Animator>();
  EXPECT_TRUE(riderAni->GetBool("SanSang"));
  EXPECT_TRUE(riderAni->GetBool("DeBa"));
  EXPECT_TRUE(riderAni->GetBool("QuaSo"));
  EXPECT_TRUE(pres_test::RiderOf(r.act)->gameObject().GetComponent<engine::Animator>()->GetBool("DeBa"));
  EXPECT_TRUE(pres_test::ExhaustOf(r.pct)->chay->activeSelf());
  EXPECT_FALSE(pres_test::ExhaustOf(r.pct)->gaAnti->activeSelf());

  // Sound: blips, launches, finishes, and both sets gone after the finish.
  EXPECT_GE(r.Count("oneshot", "sound", "release"), 2);
  // Exactly two, one for each bike: a sound played twice would fail as surely as a missing one.
  EXPECT_EQ(r.Count("oneshot", "sound", "launch"), 2);
  EXPECT_EQ(r.Count("oneshot", "sound", "finish"), 2);
  EXPECT_EQ(r.Count("sound_set_removed"), 2);
  EXPECT_FALSE(playerSet->alive());
  EXPECT_FALSE(aiSet->alive());
  EXPECT_EQ(r.pct->danHoi, nullptr);
  EXPECT_GT(r.Count("mixer", "owner", "Player1"), 100);
  EXPECT_GT(r.Count("mixer", "owner", "AI"), 100);
  for (const auto& e : r.trace.events)
    if (e.name == "mixer") {
      EXPECT_EQ(e.category, "mixer");
    }
  // The opponent's level fell with the gap at some point.
  EXPECT_LT(quietest, fade->BaseVol - 1);

  // Exhaust puffs came and went; the camera stayed still until the launch.
  EXPECT_GE(r.Count("puff", "action", "made"), 2);
  EXPECT_GE(r.Count("puff", "action", "removed"), 1);
  EXPECT_FALSE(cameraMovedBeforeLaunch);
  EXPECT_FALSE(camera->transform().position() == cameraAtStart);
  EXPECT_GE(r.Count("shift_result"), 1);
  EXPECT_GE(r.Count("notice"), 1);  // the scripted shifts are PERFECT
  EXPECT_EQ(r.Count("shift_result", "text", "PERFECT"), r.Count("notice", "kind", "speed_up"));

  // The wheels turned; one billboard shows.
  engine::GameObject* wheel = r.pct->ShowOject->FindChild("BanhSau");
  ASSERT_NE(wheel, nullptr);
  // A rotation with w of 1 is no turn at all, so any other value shows that the wheel was moved.
  EXPECT_NE(wheel->transform().localRotation.w, 1);
  int boards = 0;
  for (const auto& o : r.h.scene().objects())
    if (o->name == "billboard" && o->activeSelf()) ++boards;
  EXPECT_EQ(boards, 1);
  EXPECT_EQ(r.Count("billboard"), 1);
}

// Class 7 has no sound list, so the player gets no set and the log's first line names the class.
// The race must still reach its result, with the opponent heard as usual and no mixer write or
// one-shot under the player's name.
TEST(presentationRaceScene, PlayerClassOutsideTheTablesRacesOnWithoutEngineSound) {
  Race r(7, 0, 2, 0);
  EXPECT_EQ(r.pct->danHoi, nullptr);
  ASSERT_NE(r.act->danHoi, nullptr);
  EXPECT_EQ(pres_test::SoundSetOf(r.act)->gameObject().name, "DanHoi_TwoStroke_0");
  ASSERT_FALSE(r.h.log.lines.empty());
  EXPECT_NE(r.h.log.lines[0].find("7"), std::string::npos);
  r.RunWholeRace();
  EXPECT_TRUE(GameConTroller::DaCoKetQua);
  EXPECT_EQ(r.Count("mixer", "owner", "Player1"), 0);
  EXPECT_GT(r.Count("mixer", "owner", "AI"), 0);
  EXPECT_GE(r.Count("oneshot", "owner", "AI"), 2);
  EXPECT_EQ(r.Count("oneshot", "owner", "Player1"), 0);
}

}  // namespace
