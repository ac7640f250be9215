// Keyboard state of the current tick, fed by the front end or the driver.
#pragma once

#include <array>
#include <functional>

namespace engine {

enum class Key { Space, Count };

// What the player plays with, as the front end last saw it: the screens name
// the controls of this one (a phone's touch, a desktop's keys, a pad).
enum class Controls { Touch, Keys, Pad };

class Input {
 public:
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  bool GetKey(Key k) const { return held_[Index(k)]; }

  void SetKey(Key k, bool pressed) {
    if (listener_) listener_(k, pressed);
    auto i = Index(k);
    if (pressed && !held_[i]) down_[i] = true;
    if (!pressed && held_[i]) up_[i] = true;
    held_[i] = pressed;
  }
  void EndTick() { down_.fill(false); up_.fill(false); }
  Controls controls() const { return controls_; }
  void SetControls(Controls c) { controls_ = c; }
  // Told of every SetKey (the replay recorder listens here).
  void SetListener(std::function<void(Key, bool)> listener) { listener_ = std::move(listener); }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  std::array<bool, static_cast<size_t>(Key::Count)> down_{}, up_{}, held_{};
  std::function<void(Key, bool)> listener_;
  Controls controls_ = Controls::Touch;
};

}  // namespace engine
