// The sound setting on the screens that show it: off silences the game from
// the next frame, the volume scales it by the square of the slider, and the
// setting carries from one scene to the next.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "sound_rig.h"

using testing_support::SoundRig;

namespace {
// Runs one race three times, on rigs that differ only in the control touched while paused, and
// compares loudness after resuming. The pause screen's controls are worked as a player would, by
// name through the rig, and the samples it keeps are then measured by unscaled time, which runs on
// through the pause. The second test turns the sound off in the menu and walks to the race with
// the same rig, so one store and one game carry the setting across. Solo fills the store first
// because the scene is built from it on Load.
void Solo(SoundRig& rig) {
  rig.Bikes(0, 19, 0, 0);
  rig.store.SetInt(Keys::SingleMode, 1);
  rig.Load("2k");
}
}  // namespace

TEST(soundSetting, PauseScreenControlsSilenceAndSetTheVolume) {
  SoundRig full, half, off;
  double resumed = 0;
  for (SoundRig* rig : {&full, &half, &off}) {
    Solo(*rig);
    rig->Seconds(0.5);
    rig->Tap("pause");
    ASSERT_TRUE(rig->Obj("sound_on").activeInHierarchy()) << "shown on the pause screen";
    ASSERT_TRUE(rig->Obj("sound_volume").activeInHierarchy());
    if (rig == &half) {
      rig->game.SetSlider(rig->Obj("sound_volume"), 0.5f);
      rig->Tick();
    }
    if (rig == &off) rig->Tap("sound_on");
    rig->Seconds(0.3);
    // The last rig's time serves all three. half and off each spend one extra tick on their
    // control, so full resumes a tick earlier, still well inside the 0.3 s margin.
    resumed = rig->Now();
    rig->Tap("resume");
    rig->Seconds(1.0);
  }
  const double loud = full.Rms(resumed + 0.3, resumed + 1.0);
  EXPECT_GT(loud, 1e-3);
  // Slider 0.5 squared gives a gain of 0.25; the tolerance is one percent of that.
  EXPECT_NEAR(half.Rms(resumed + 0.3, resumed + 1.0) / loud, 0.25, 0.0025) << "half the slider";
  EXPECT_EQ(off.Rms(resumed + 0.3, resumed + 1.0), 0.0) << "off is silent";
  EXPECT_FALSE(off.sound.setting().on());
  EXPECT_FLOAT_EQ(half.sound.setting().volume(), 0.5f);
}

TEST(soundSetting, MainMenuToggleCarriesIntoTheRace) {
  SoundRig rig;
  rig.Bikes(0, 0, 0, 1);
  rig.Load("MenuGame");
  rig.Seconds(0.2);
  ASSERT_TRUE(rig.Obj("sound_on").activeInHierarchy()) << "shown on the main menu";
  EXPECT_TRUE(rig.Obj("sound_on").GetComponent<engine::Toggle>()->isOn());
  rig.Tap("sound_on");
  EXPECT_FALSE(rig.sound.setting().on());
  rig.Tap("btn_race");
  rig.Tap("btn_start_race");
  ASSERT_EQ(rig.game.scene()->name(), "2k");
  // A full second in the race keeps the last half second, measured below, clear of menu samples.
  rig.Seconds(1.0);
  EXPECT_FALSE(rig.Obj("sound_on").GetComponent<engine::Toggle>()->isOn())
      << "the race's pause screen shows the setting";
  EXPECT_EQ(rig.Rms(rig.Now() - 0.5, rig.Now()), 0.0) << "and the race is silent";
}
