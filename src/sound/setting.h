// The player's sound setting: on or off, and a volume. Screens that offer it
// carry a "sound_on" toggle and a "sound_volume" slider (the main menu, the
// pause screen); the front end keeps the setting in its own preferences,
// outside the game's keys. This keeps those controls and the output in step.
#pragma once

namespace engine {
class Game;
class Slider;
class Toggle;
}  // namespace engine

namespace sound {

class SoundSetting {
 public:
  explicit SoundSetting(bool on = true, float volume = 1);

  // After the ticks: a newly loaded scene's controls are set to the setting;
  // a player's change on them becomes the setting. True when it changed.
  bool Sync(engine::Game& game);

  bool on() const { return on_; }
  float volume() const { return volume_; }
  // Output gain: loudness follows the square of the slider.
  float gain() const { return on_ ? volume_ * volume_ : 0.0f; }

 private:
  bool on_;
  float volume_;
  int shownIn_ = -1;  // scene load whose controls were found
  engine::Toggle* toggle_ = nullptr;
  engine::Slider* slider_ = nullptr;
};

}  // namespace sound
