// Keyboard state of the current tick, fed by the front end or the driver.
#pragma once

#include <array>

namespace engine {

enum class Key { Space, Count };

class Input {
 public:
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  bool GetKey(Key k) const { return held_[Index(k)]; }

  void SetKey(Key k, bool pressed) {
    auto i = Index(k);
    if (pressed && !held_[i]) down_[i] = true;
    if (!pressed && held_[i]) up_[i] = true;
    held_[i] = pressed;
  }
  void EndTick() { down_.fill(false); up_.fill(false); }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  std::array<bool, static_cast<size_t>(Key::Count)> down_{}, up_{}, held_{};
};

}  // namespace engine
