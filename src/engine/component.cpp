/*
 * Reaches shared services through the chain of object, scene and game, and hands timed calls and
 * routines to the scene under this component's pointer, by which they are later found or
 * cancelled. All of it needs an attached component, since object_ is null until then.
 */
#include "engine/component.h"

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Game& Component::game() const { return scene().game(); }
SettingsStore& Component::store() const { return game().store(); }
Log& Component::log() const { return game().log(); }
Random& Component::random() const { return game().random(); }
Time& Component::time() const { return game().time(); }
Input& Component::input() const { return game().input(); }
const NumberFormat& Component::numberFormat() const { return game().numberFormat(); }
TraceSink* Component::trace() const { return game().trace(); }

void Component::Invoke(const char* name, float delay, std::function<void()> fn) {
  // Nothing new is scheduled once the component is marked destroyed, as the callback could run
  // against an object already gone.
  if (destroyed_) return;
  // The -1 interval marks a call that does not repeat; InvokeRepeating passes a positive step.
  scene().AddTimer(this, name, delay, -1, std::move(fn));
}

void Component::InvokeRepeating(const char* name, float first, float interval,
                                std::function<void()> fn) {
  if (destroyed_) return;
  // A zero interval would spin forever within one tick.
  double step = interval > 1e-4f ? interval : 1e-4;
  // Only the interval has a floor: zero, a negative number and NaN all become 0.0001 seconds,
  // while first goes through unchanged.
  scene().AddTimer(this, name, first, step, std::move(fn));
}

void Component::CancelInvoke(const char* name) { scene().CancelTimers(this, name); }
bool Component::IsInvoking(const char* name) const { return scene().HasTimer(this, name); }

void Component::StartRoutine(Routine routine) {
  if (destroyed_) return;
  scene().StartRoutine(this, std::move(routine));
}

}  // namespace engine
