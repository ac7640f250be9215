// The menu's six click sounds, each on its own source so different clicks
// overlap while a repeated click restarts its sound.
#pragma once

#include "engine/component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class SoundOnClick : public engine::Component {
 public:
  engine::GameObject* BackSource = nullptr;
  engine::GameObject* ChoseSource = nullptr;
  engine::GameObject* UseSource = nullptr;
  engine::GameObject* MainMenu = nullptr;
  engine::GameObject* ChonHe = nullptr;
  engine::GameObject* StartRace = nullptr;
  engine::AudioSource* BackAdudio = nullptr;
  engine::AudioSource* ChoseAudio = nullptr;
  engine::AudioSource* UseAudio = nullptr;
  engine::AudioSource* MainmenuAudio = nullptr;
  engine::AudioSource* ChonHeAudio = nullptr;
  engine::AudioSource* StartRaceAudio = nullptr;

  void Start() override;
  void BackPlay();
  void ChosePlay();
  void UsePlay();
  void MainmenuPlay();
  void ChonHePlay();
  void StartRacePlay();
};
