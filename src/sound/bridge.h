// Game thread side of the sound: reads the scene's audio sources into a block
// the synthesiser takes on another thread (or offline). A one-shot stays in
// the blocks until its length has passed, even when its source has gone (a
// scene load, a destroyed object), so it plays to its end whichever blocks
// the synthesiser happens to see. While the game is paused (time scale 0)
// the scene's voices are marked paused: they fade out and hold.
#pragma once

#include <array>
#include <cstdint>

#include "sound/synth.h"

namespace engine {
class Game;
}

namespace sound {

class AudioBridge {
 public:
  void Collect(engine::Game& game, AudioBlock& out);

 private:
  struct Held {
    VoiceParams p;
    double endsAt = 0;  // unscaled seconds
    bool used = false;
  };
  Held* HoldSlot(std::uint64_t key);
  std::array<Held, 32> held_{};
};

}  // namespace sound
