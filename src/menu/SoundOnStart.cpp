/*
 * Finds the source in Awake, so Start can play it if present.
 */
#include "menu/SoundOnStart.h"

#include "engine/audio.h"
#include "engine/game_object.h"

void SoundOnStart::Awake() { audioSource = gameObject().GetComponent<engine::AudioSource>(); }

void SoundOnStart::Start() {
  if (audioSource) audioSource->Play();
}
