/*
 * Start looks up one audio source per click kind, and each play method then triggers its own. A
 * click whose object is unassigned or has no source stays silent, as does a click that comes
 * before Start has run.
 */
#include "menu/SoundOnClick.h"

#include "engine/audio.h"
#include "engine/game_object.h"

namespace {
engine::AudioSource* SourceOf(engine::GameObject* o) {
  return o ? o->GetComponent<engine::AudioSource>() : nullptr;
}
void PlayIf(engine::AudioSource* s) {
  // The null check here lets the play methods below pass their pointer on unchecked.
  if (s) s->Play();
}
}  // namespace

void SoundOnClick::Start() {
  BackAdudio = SourceOf(BackSource);
  ChoseAudio = SourceOf(ChoseSource);
  UseAudio = SourceOf(UseSource);
  MainmenuAudio = SourceOf(MainMenu);
  ChonHeAudio = SourceOf(ChonHe);
  StartRaceAudio = SourceOf(StartRace);
}

void SoundOnClick::BackPlay() { PlayIf(BackAdudio); }
void SoundOnClick::ChosePlay() { PlayIf(ChoseAudio); }
void SoundOnClick::UsePlay() { PlayIf(UseAudio); }
void SoundOnClick::MainmenuPlay() { PlayIf(MainmenuAudio); }
void SoundOnClick::ChonHePlay() { PlayIf(ChonHeAudio); }
void SoundOnClick::StartRacePlay() { PlayIf(StartRaceAudio); }
