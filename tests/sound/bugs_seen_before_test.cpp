// Sound faults found by playing the game, each with the test that caught it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "sound_rig.h"

using testing_support::SoundRig;

namespace {

constexpr double kAudible = 1e-3;  // RMS well above any rounding
constexpr double kSilent = 1e-6;

// Two small scenes: "a" holds a one-shot and a control whose release plays
// it and then loads "b" or destroys the sound's object, in the same tick.
void BuildA(engine::Scene& s, bool destroy) {
  engine::GameObject& o = s.CreateObject("shot");
  auto& a = o.AddComponent<engine::AudioSource>();
  a.clip = "click_start";
  a.length = 0.3f;
  auto& b = s.CreateObject("go").AddComponent<engine::Button>();
  b.onRelease.push_back([&s, &a, &o, destroy] {
    a.Play();
    if (destroy)
      s.Destroy(&o);
    else
      s.game().LoadScene("b");
  });
}

}  // namespace

TEST(soundBugsSeenBefore, OneShotStartedInATickThatEndsItsSourcePlaysToTheEnd) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "object destroyed" : "scene loaded");
    SoundRig rig;
    rig.game.RegisterScene("a", [destroy](engine::Scene& s) { BuildA(s, destroy); });
    rig.game.RegisterScene("b", [](engine::Scene&) {});
    rig.Load("a");
    rig.Seconds(0.2);
    const double at = rig.Now();
    rig.Tap("go");
    rig.Seconds(1.0);
    EXPECT_GT(rig.Rms(at, at + 0.1), kAudible) << "the click is heard";
    EXPECT_LT(rig.Rms(at + 0.5, at + 1.0), kSilent) << "and ends after its length";
  }
}

// The menu's start and reset clicks: their sources go with the menu in the
// tick that loads the next scene. Heard as the difference between a run with
// the click and the same run with its source muted.
TEST(soundBugsSeenBefore, MenuStartAndResetClicksSurviveTheirSceneLoad) {
  struct Case {
    const char* name;
    std::vector<const char*> taps;  // the last one plays the click and loads a scene
    const char* source;
    const char* scene;
  };
  const Case cases[] = {
      {"start race", {"btn_race", "btn_start_race"}, "StartRaceSource", "2k"},
      {"reset", {"btn_reset", "reset_yes"}, "UseSource", "MenuGame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig with, without;
    without.Mute(c.source);
    double at = 0;
    for (SoundRig* rig : {&with, &without}) {
      rig->Bikes(0, 0, 0, 1);
      rig->Load("MenuGame");
      rig->Seconds(0.3);
      for (const char* t : c.taps) {
        at = rig->Now();
        rig->Tap(t);
      }
      ASSERT_EQ(rig->game.scene()->name(), c.scene);
      ASSERT_EQ(rig->game.sceneLoads(), 2);
      rig->Seconds(0.5);
    }
    const std::vector<float> click = testing_support::Difference(with, without);
    // The tick that played it renders the samples from `at` on.
    const size_t tick = with.Index(at), next = with.Index(at + 1.0 / 120);
    const size_t onset = testing_support::Onset(click);
    EXPECT_GE(onset, tick);
    EXPECT_LT(onset, next) << "heard in the samples of the tick that played it";
    EXPECT_GT(testing_support::Rms(click, tick, with.Index(at + 0.1)), kAudible);
  }
}

TEST(soundBugsSeenBefore, EngineFallsSilentWhilePausedAndComesBackOnResume) {
  SoundRig rig;
  rig.Bikes(0, 19, 2, 3);
  rig.Load("2k");
  rig.Seconds(0.5);
  rig.Press("clutch");
  rig.Press("throttle");
  rig.Seconds(0.6);
  const double before = rig.Rms(rig.Now() - 0.3, rig.Now());
  EXPECT_GT(before, kAudible);
  rig.Tap("pause");
  const double paused = rig.Now();
  rig.Seconds(1.0);
  EXPECT_LT(rig.Rms(paused + 0.15, paused + 1.0), kSilent) << "silent after a short fade";
  EXPECT_GT(rig.Rms(paused, paused + 0.01), kAudible) << "a fade, not a cut";
  rig.Tap("resume");
  const double resumed = rig.Now();
  rig.Seconds(0.6);
  EXPECT_GT(rig.Rms(resumed + 0.2, resumed + 0.6), before / 4) << "the engines are back";
}

TEST(soundBugsSeenBefore, MenuJinglePlaysOnce) {
  SoundRig rig;
  rig.Bikes(0, 0, 0, 1);
  rig.Load("MenuGame");
  rig.Seconds(14);
  auto* jingle = rig.Obj("MenuMusic").GetComponent<engine::AudioSource>();
  ASSERT_NE(jingle, nullptr);
  EXPECT_EQ(jingle->playCount(), 1u);
  EXPECT_GT(rig.Rms(0.1, 1.0), kAudible) << "the jingle is heard at the start";
  EXPECT_LT(rig.Rms(jingle->length + 0.5, 14), kSilent) << "and not again";
}
