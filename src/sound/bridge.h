// Game thread side of the sound: reads the scene's audio sources into a block
// the synthesiser can take on another thread (or offline).
#pragma once

#include "sound/synth.h"

namespace engine {
class Game;
}

namespace sound {

class AudioBridge {
 public:
  void Collect(engine::Game& game, AudioBlock& out);
};

}  // namespace sound
