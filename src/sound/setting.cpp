/*
 * Carries the setting both ways: the first Sync after a scene load pushes it into the controls
 * found there, and later calls read the controls back and report a difference.
 */
#include "sound/setting.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace sound {

// NaN would pass through the clamp, so a volume that is not finite becomes full volume.
SoundSetting::SoundSetting(bool on, float volume)
    : on_(on), volume_(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f) {}

bool SoundSetting::Sync(engine::Game& game) {
  engine::Scene* scene = game.scene();
  if (!scene) return false;
  // A new load count means the kept pointers belong to an earlier load, so both are looked up
  // again.
  if (shownIn_ != game.sceneLoads()) {
    shownIn_ = game.sceneLoads();
    engine::GameObject* t = scene->Find("sound_on");
    engine::GameObject* v = scene->Find("sound_volume");
    toggle_ = t ? t->GetComponent<engine::Toggle>() : nullptr;
    slider_ = v ? v->GetComponent<engine::Slider>() : nullptr;
    if (toggle_) toggle_->SetIsOnWithoutNotify(on_);
    if (slider_) slider_->SetValueWithoutNotify(volume_);
    return false;
  }
  bool changed = false;
  if (toggle_ && toggle_->isOn() != on_) {
    on_ = toggle_->isOn();
    changed = true;
  }
  if (slider_ && slider_->value() != volume_) {
    volume_ = std::clamp(slider_->value(), 0.0f, 1.0f);
    changed = true;
  }
  return changed;
}

}  // namespace sound
