// Plays the sound on its own object once, when the scene starts.
#pragma once

#include "engine/component.h"

namespace engine {
class AudioSource;
}

class SoundOnStart : public engine::Component {
 public:
  engine::AudioSource* audioSource = nullptr;  // on the same object

  void Awake() override;
  void Start() override;
};
