/*
 * Runs the life of one scene: it wakes, starts, updates and destroys components, fires timers,
 * resumes waiting routines, moves bodies and reports contacts. A component goes through Awake, the
 * start queue and Start before it gets Update or OnGUI. Handlers may add or cancel things while a
 * step is walking the shared lists, so entries are first marked destroyed or dead and swept out
 * later, in RunDestroys or at the end of RunTimers. While the scene is being built or an object
 * copied, waking is held back, then done in one go by Activate or Instantiate.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace engine {

namespace {
// Clock sums of the tick are not exact, and the further the clock has run the
// less exact they are: months into a session a tick's rounding is a few
// nanoseconds, and a wait of many ticks adds them up. Still far below a tick.
double DueSlack(double now) { return 1e-7 + (now < 0 ? -now : now) * 0x1p-40; }
constexpr std::size_t kRoutineFrames = 8;  // routines a scene can run at once without the heap

// Delays arrive as floats (0.1f is 0.1000000015): round them to the microsecond
// so a 0.1 s call lands on the tick a designer expects.
double Seconds(double s) { return std::round(s * 1e6) / 1e6; }

// Bounds are inclusive, so boxes that only share a face touch: 1..2 meets 2..3.
bool Overlap(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
         amin.z <= bmax.z && amax.z >= bmin.z;
}
Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
}  // namespace

Scene::Scene(Game& game, std::string name) : game_(&game), name_(std::move(name)) {
  // Room for a race's worth of calls and contacts, so the frame step never grows them.
  timers_.reserve(256);
  routines_.reserve(32);
  pendingStart_.reserve(256);
  startBatch_.reserve(256);
  pendingDestroy_.reserve(64);
  contacts_.reserve(32);
  FramePool::Local().Reserve(kRoutineFrames);
}

Scene::~Scene() {
  for (Component* c : components_) {
    if (c->awoken_ && !c->destroyed_) {
      c->destroyed_ = true;
      c->OnDestroy();
    }
  }
  // StartRoutine took these handles out of their Routine objects, so the frames have to be
  // destroyed by hand.
  for (auto h : routines_) h.destroy();
  routines_.clear();
  timers_.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.SetParent(parent);
  return o;
}

// Enters the component into the lists its hooks ask for. In a live scene a shown component wakes
// at once; otherwise Activate or Wake does it later, going by the flags reset here.
void Scene::RegisterComponent(Component& c) {
  c.awoken_ = c.started_ = c.destroyed_ = c.queued_ = false;
  c.seq_ = nextSeq_++;
  components_.push_back(&c);
  if (c.hooks_ & Component::kUpdateHook) updaters_.push_back(&c);
  if (c.hooks_ & Component::kGuiHook) drawers_.push_back(&c);
  if (!building_ && !instantiating_ && c.gameObject().activeInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
    c.queued_ = true;
    pendingStart_.push_back(&c);
  }
}

void Scene::Wake(GameObject& object) {
  if (!object.alive()) return;
  // By index with the size read afresh, because an Awake may attach components and move the
  // vector's storage.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].component.get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      // Set before the call, so a Wake nested inside Awake does not run it again.
      c->awoken_ = true;
      c->Awake();
    }
    if (!c->started_ && !c->queued_) {
      c->queued_ = true;
      pendingStart_.push_back(c);
    }
    if (!object.activeInHierarchy()) return;  // its own Awake hid it
  }
  for (size_t i = 0; i < object.children_.size(); ++i) {
    GameObject* child = object.children_[i];
    if (child->activeSelf()) Wake(*child);
  }
}

void Scene::OnShown(GameObject& object) {
  // The wake pass that follows building or copying covers this object, once its references are in
  // place.
  if (building_ || instantiating_) return;
  Wake(object);
}

void Scene::Activate() {
  // Cleared first, so components made by an Awake in the loop wake in RegisterComponent; the loop
  // then passes them over by their awoken_ flag.
  building_ = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->destroyed_ || c->awoken_ || !c->gameObject().activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
    if (!c->started_ && !c->queued_) {
      c->queued_ = true;
      pendingStart_.push_back(c);
    }
  }
}

void Scene::RunStarts() {
  // Repeats until no Start has queued another, so a component made in a Start begins in the same
  // call. The order holds within a batch only: a newcomer runs after the whole current batch, even
  // with a lower executionOrder.
  while (!pendingStart_.empty()) {
    // The swap leaves pendingStart_ free to take new entries while the batch is walked.
    startBatch_.swap(pendingStart_);
    pendingStart_.clear();
    std::sort(startBatch_.begin(), startBatch_.end(), [](Component* a, Component* b) {
      if (a->executionOrder != b->executionOrder) return a->executionOrder < b->executionOrder;
      return a->seq_ < b->seq_;
    });
    for (Component* c : startBatch_) {
      if (c->destroyed_ || c->started_) continue;
      if (!c->gameObject().activeInHierarchy()) {
        c->queued_ = false;  // starts when next shown
        continue;
      }
      c->started_ = true;
      c->queued_ = false;
      c->Start();
    }
    startBatch_.clear();
  }
}

void Scene::RunUpdates() {
  // Fixed before the loop, so a component added by an Update waits for the next call.
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->destroyed_ || !c->started_ || !c->enabled) continue;
    if (!c->gameObject().activeInHierarchy()) continue;
    c->Update();
  }
}

// A negative interval means a single call, and a delay that is negative or NaN becomes zero. Only
// the pointer to the name is kept, so its text must outlive the timer.
void Scene::AddTimer(Component* owner, const char* name, double delay, double interval,
                     std::function<void()> fn) {
  double due = game_->time().time() + Seconds(delay > 0 ? delay : 0);
  timers_.push_back({owner, name, due, interval < 0 ? interval : Seconds(interval), std::move(fn),
                     nullptr, currentTick_, nextSeq_++, false});
}

// A wait is a timer with a handle in place of a name and function, so routines and calls share one
// order of due times.
void Scene::AddRoutineWait(Routine::Handle h, double delay) {
  double due = game_->time().time() + Seconds(delay > 0 ? delay : 0);
  timers_.push_back({h.promise().owner, nullptr, due, -1, {}, h, currentTick_, nextSeq_++, false});
}

// Marks and does not erase, since a running timer may call it. A null name matches all of the
// owner's calls; routine waits are left alone.
void Scene::CancelTimers(Component* owner, const char* name) {
  for (auto& t : timers_) {
    if (t.owner != owner || t.routine) continue;
    if (name == nullptr || (t.name && std::string_view(t.name) == name)) t.dead = true;
  }
}

// A single call is already dead while it runs, so asking from inside it gives false; a repeating
// one still gives true.
bool Scene::HasTimer(const Component* owner, const char* name) const {
  for (auto& t : timers_)
    if (!t.dead && !t.routine && t.owner == owner && t.name && std::string_view(t.name) == name)
      return true;
  return false;
}

void Scene::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  // The routine is still suspended at its start, so both fields are set before its body runs;
  // await_suspend needs the scene to queue a wait.
  h.promise().scene = this;
  h.promise().owner = owner;
  routines_.push_back(h);
  h.resume();
  // A finished routine stays suspended at its end, which is why done can still be asked and the
  // frame must be destroyed here.
  if (h.done()) {
    routines_.erase(std::remove(routines_.begin(), routines_.end(), h), routines_.end());
    h.destroy();
  }
}

// For 0.35f, really about 0.349999994, the timer's delay is rounded back to 0.35 s.
void WaitSeconds::await_suspend(Routine::Handle h) {
  h.promise().scene->AddRoutineWait(h, seconds);
}

// Looks for the earliest due timer anew after each call, because a call may add or cancel others.
// Equal due times go by sequence number.
void Scene::RunTimers(long long tick, double now) {
  // At 2^20 seconds, about twelve days, this is 1e-7 + 2^-20, a little over a microsecond.
  const double slack = DueSlack(now);
  for (;;) {
    size_t best = timers_.size();
    for (size_t i = 0; i < timers_.size(); ++i) {
      const Timer& t = timers_[i];
      // A timer armed in tick 7 is passed over until tick 8, so calls with zero delay that arm a
      // new timer cannot keep this loop going.
      if (t.dead || t.armedTick >= tick || t.due > now + slack) continue;
      if (best == timers_.size() || t.due < timers_[best].due ||
          (t.due == timers_[best].due && t.seq < timers_[best].seq))
        best = i;
    }
    if (best == timers_.size()) break;
    Timer& t = timers_[best];
    if (t.owner && t.owner->destroyed_) {
      t.dead = true;
      continue;
    }
    if (t.routine) {
      Routine::Handle h = t.routine;
      // Marked before resuming: the routine may queue its next wait, which can move timers_ and
      // leave t dangling.
      t.dead = true;
      h.resume();
      if (h.done()) {
        routines_.erase(std::remove(routines_.begin(), routines_.end(), h), routines_.end());
        h.destroy();
      }
      continue;
    }
    // The call may schedule more timers (growing the vector), so run it from a local.
    std::function<void()> fn = std::move(t.fn);
    unsigned long long seq = t.seq;
    bool repeating = t.interval >= 0;
    if (!repeating) t.dead = true;
    fn();
    if (repeating) {
      for (auto& r : timers_) {
        if (r.seq != seq) continue;
        // A call that cancelled its own timer does not get its function put back, and the entry is
        // swept out below.
        if (!r.dead) {
          r.fn = std::move(fn);
          // Counted from the old due time, not from now, so the beat does not drift. With due 0.1,
          // interval 0.1 and now 0.35 it runs three times in this call.
          r.due += r.interval;
        }
        break;
      }
    }
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                timers_.end());
}

void Body::Awake() { scene().RegisterBody(this); }

void Collider::Awake() {
  scene().RegisterCollider(this);
  // Looked up as the collider wakes, so the Body has to be on the object by then to be found.
  moving = gameObject().GetComponent<Body>() != nullptr;
  // The first frame's sweep starts where the object woke up.
  WorldBox(prevMin, prevMax);
  hasPrev = true;
}

// The box stays aligned to the axes: its half sizes come from size and scale, not rotation. A size
// of 2 under a scale of -3 gives a half of 3, so min stays below max.
void Collider::WorldBox(Vec3& min, Vec3& max) const {
  const Transform& tr = gameObject().transform();
  Vec3 s = tr.lossyScale();
  Vec3 c = tr.TransformPoint(center);
  Vec3 half{std::abs(size.x * s.x) * 0.5f, std::abs(size.y * s.y) * 0.5f,
            std::abs(size.z * s.z) * 0.5f};
  min = c - half;
  max = c + half;
}

void Scene::RunPhysics(float dt) {
  for (Body* b : bodies_) {
    if (b->destroyed_ || b->kinematic || !b->gameObject().activeInHierarchy()) continue;
    // Velocity changes before position: from rest with gravity 10 and dt 0.1, velocity.y becomes
    // -1 and the body drops 0.1 in this step.
    if (b->useGravity) b->velocity.y -= b->gravity * dt;
    Vec3& p = b->transform().localPosition;
    p += b->velocity * dt;
    // The velocity test lets a rising body leave the floor.
    if (b->hasFloor && p.y <= b->floorY && b->velocity.y <= 0) {
      p.y = b->floorY;
      b->velocity.y = 0;
    }
  }

  // Each collider's world box once a tick; again only after a contact handler
  // ran, since it may have moved, hidden or made something.
  auto measure = [this] {
    for (Collider* c : colliders_) {
      c->live = !c->destroyed_ && c->gameObject().activeInHierarchy();
      if (c->live) c->WorldBox(c->boxMin, c->boxMax);
    }
  };
  measure();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    for (size_t j = i + 1; j < colliders_.size(); ++j) {
      Collider* a = colliders_[i];
      Collider* b = colliders_[j];
      // A pair with a hidden collider keeps its contact, so showing it again while still touching
      // brings no second OnContactBegin.
      if (!a->live || !b->live) continue;
      if (!a->moving && !b->moving) continue;
      Vec3 amin = a->boxMin, amax = a->boxMax, bmin = b->boxMin, bmax = b->boxMax;
      // Joined with the last tick's box, so a fast mover does not skip a thin wall: going from x
      // 0..1 to 5..6 it covers 0..6 and meets one at 3. A diagonal move also covers corners it did
      // not cross.
      if (a->hasPrev) { amin = Min(amin, a->prevMin); amax = Max(amax, a->prevMax); }
      if (b->hasPrev) { bmin = Min(bmin, b->prevMin); bmax = Max(bmax, b->prevMax); }
      bool touching = Overlap(amin, amax, bmin, bmax);
      auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const ContactPair& p) {
        return (p.a == a && p.b == b) || (p.a == b && p.b == a);
      });
      bool known = it != contacts_.end();
      if (touching && !known) {
        // Recorded before the handlers run and kept until the boxes part, so one touch is reported
        // once.
        contacts_.push_back({a, b});
        GameObject& oa = a->gameObject();
        GameObject& ob = b->gameObject();
        for (size_t k = 0; k < oa.componentCount(); ++k) {
          Component& c = oa.componentAt(k);
          if (c.awoken_ && !c.destroyed_) c.OnContactBegin(ob);
        }
        for (size_t k = 0; k < ob.componentCount(); ++k) {
          Component& c = ob.componentAt(k);
          if (c.awoken_ && !c.destroyed_) c.OnContactBegin(oa);
        }
        measure();
      } else if (!touching && known) {
        contacts_.erase(it);
      }
    }
  }
  // Boxes are current (measured after the last handler); hidden colliders
  // keep following their objects too.
  for (Collider* c : colliders_) {
    if (c->destroyed_) continue;
    if (c->live) {
      c->prevMin = c->boxMin;
      c->prevMax = c->boxMax;
    } else {
      // Otherwise a collider shown again would sweep all the way from where it was hidden to where
      // it is now.
      c->WorldBox(c->prevMin, c->prevMax);
    }
    c->hasPrev = true;
  }
}

void Scene::Destroy(GameObject* object) {
  if (!object || !object->alive()) return;
  object->pendingDestroy_ = true;
  pendingDestroy_.push_back(object);
}

void Scene::KillOwned(Component* owner) {
  for (auto& t : timers_)
    if (t.owner == owner) t.dead = true;
  for (size_t i = 0; i < routines_.size();) {
    Routine::Handle h = routines_[i];
    if (h.promise().owner == owner) {
      // The routine's waits must be dead before its frame goes, or RunTimers could resume a
      // destroyed frame.
      for (auto& t : timers_)
        if (t.routine == h) t.dead = true;
      h.destroy();
      routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Children go first, so their OnDestroy runs before this object's own components are torn down.
void Scene::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  for (size_t i = 0; i < object.children_.size(); ++i) DestroyNow(*object.children_[i]);
  for (auto& e : object.components_) {
    Component* c = e.component.get();
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    // After OnDestroy, so timers and routines started there are killed too.
    KillOwned(c);
  }
  object.destroyed_ = true;
}

void Scene::RunDestroys() {
  if (pendingDestroy_.empty()) return;
  // By index, as an OnDestroy may queue more objects, which are then handled in this same pass.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    GameObject* o = pendingDestroy_[i];
    DestroyNow(*o);
    o->SetParent(nullptr);
  }
  pendingDestroy_.clear();
  // The lists below hold plain pointers to components, so another such list would need its own
  // sweep here.
  auto dead = [](Component* c) { return c->destroyed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
  updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
  drawers_.erase(std::remove_if(drawers_.begin(), drawers_.end(), dead), drawers_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                      pendingStart_.end());
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                  [](Collider* c) { return c->destroyed_; }),
                   colliders_.end());
  bodies_.erase(
      std::remove_if(bodies_.begin(), bodies_.end(), [](Body* b) { return b->destroyed_; }),
      bodies_.end());
  contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                 [](const ContactPair& p) {
                                   return p.a->destroyed_ || p.b->destroyed_;
                                 }),
                  contacts_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                timers_.end());
}

// Gives the first match in order of creation, hidden objects included, or null.
GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->alive() && o->name == name) return o.get();
  return nullptr;
}

// Copies the object, its components and, by recursion, its living children, noting each old and
// new pair in the map for RemapRefs.
void Scene::CopyInto(const GameObject& src, GameObject& dst, CloneMap& map,
                     std::vector<Component*>& made) {
  dst.active_ = src.active_;
  dst.UpdateShown();
  dst.transform_.localPosition = src.transform_.localPosition;
  dst.transform_.localRotation = src.transform_.localRotation;
  dst.transform_.localScale = src.transform_.localScale;
  map.Add(&src, &dst);
  for (auto& e : src.components_) {
    if (!e.cloner) {
      game_->log().Line("engine: a component of '" + src.name + "' cannot be copied; skipped");
      continue;
    }
    auto copy = e.cloner(*e.component);
    Component* raw = copy.get();
    dst.Attach(std::move(copy), e.cloner, e.component->hooks_);
    map.Add(e.component.get(), raw);
    made.push_back(raw);
  }
  for (const GameObject* child : src.children_) {
    if (!child->alive()) continue;
    GameObject& c = CreateObject(child->name, &dst);
    CopyInto(*child, c, map, made);
  }
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
  // Saved and put back, not just cleared, so a call made during another copy leaves the waking to
  // the outer one.
  bool wasInstantiating = instantiating_;
  instantiating_ = true;
  GameObject& copy = CreateObject(original.name, parent);
  CloneMap map;
  std::vector<Component*> made;
  CopyInto(original, copy, map, made);
  // Needs the full map, since a component may refer to a child copied after it, and has to come
  // before Wake so that Awake sees the remapped references.
  for (Component* c : made) c->RemapRefs(map);
  instantiating_ = wasInstantiating;
  if (!building_ && !instantiating_ && copy.activeInHierarchy()) Wake(copy);
  return copy;
}

void Scene::DrawGui(Gui& gui) {
  for (Component* c : drawers_) {
    if (c->destroyed_ || !c->started_ || !c->enabled) continue;
    if (!c->gameObject().activeInHierarchy()) continue;
    c->OnGUI(gui);
  }
}

// Hidden objects hear it too: a screen that is not shown may still hold a
// choice to put back. Components made by a handler wait for the next notice.
void Scene::NotifyBackground(bool entering) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->awoken_ && !components_[i]->destroyed_)
      components_[i]->OnAppBackground(entering);
}

void Scene::NotifyQuit() {
  // Hidden and disabled components are told as well; those made by a handler are not.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->awoken_ && !components_[i]->destroyed_) components_[i]->OnAppQuit();
}

}  // namespace engine
