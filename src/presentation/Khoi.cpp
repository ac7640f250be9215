#include "presentation/Khoi.h"

#include "engine/game_object.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/trace.h"
#include "presentation/KhoiController.h"

// Resolved when the puff is made (a copy wakes at once), so a fade that
// starts the same frame already has its particle system.
void Khoi::Awake() { Ready(); }

void Khoi::Ready() {
  Par = gameObject().GetComponent<engine::ParticleSystem>();
  BaseSize = Par ? Par->startSize : 0;
  if (FadeSpeed <= 0)
    log().Line("Khoi '" + gameObject().name +
               "': FadeSpeed must be above 0; the puff is removed at its first fade step");
}

void Khoi::RemapRefs(const engine::CloneMap& map) {
  Par = map.Map(Par);
  pool = map.Map(pool);
}

// The first step runs now: a call scheduled during a tick would wait for the
// next one.
void Khoi::HuyKhoi() {
  Huy();
  if (gameObject().alive()) InvokeRepeating<&Khoi::Huy>("Huy", static_cast<float>(kStepSeconds),
                                                      static_cast<float>(kStepSeconds));
}

void Khoi::Huy() {
  if (!gameObject().alive()) return;
  if (!Par || FadeSpeed <= 0) {
    // Nothing to fade, or a fade that would never end: remove it now.
    Remove();
    return;
  }
  BaseSize -= FadeSpeed;
  Par->startSize -= FadeSpeed;
  if (Par->startSize <= 0) Remove();
}

// The exhaust set the puff was made under.
std::string_view Khoi::Owner() const {
  const engine::GameObject* p = gameObject().parent();
  return p ? std::string_view(p->name) : std::string_view(gameObject().name);
}

void Khoi::Remove() {
  CancelInvoke("Huy");
  if (auto* t = trace())
    t->Emit("puff", {engine::TraceField::Num("t", time().time()),
                     engine::TraceField::Str("owner", Owner()),
                     engine::TraceField::Str("action", "removed")});
  if (pool)
    pool->GivePuff(*this);
  else
    scene().Destroy(&gameObject());
}
