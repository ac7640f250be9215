/*
 * Times a HUD notice from each activation, fades it through a UiFade that it adds if missing, then
 * deactivates the object.
 */
#include "presentation/HudFlash.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/ui.h"

void HudFlash::Awake() {
  fade_ = gameObject().GetComponent<engine::UiFade>();
  if (!fade_) fade_ = &gameObject().AddComponent<engine::UiFade>();
}

void HudFlash::Update() {
  // A changed activation count means the notice was shown again, so its age restarts at zero.
  if (shownAs_ != gameObject().activations()) {
    shownAs_ = gameObject().activations();
    age_ = 0;
  } else {
    age_ += time().deltaTime();
  }
  // With the defaults, an age of 1.175 gives 0.5, half faded. A Fade of zero skips the division
  // and hides the notice as soon as Hold is over.
  const float out = Fade > 0 ? (age_ - Hold) / Fade : (age_ >= Hold ? 1.0f : 0.0f);
  if (fade_) fade_->alpha = 1 - std::clamp(out, 0.0f, 1.0f);
  if (out >= 1) gameObject().SetActive(false);
}
