/*
 * Finds the control under a pixel and keeps a list of which pointer holds which control, so that
 * the game gets one press from the first pointer on a control and one release from the last. Down
 * and DownOn add an entry, Move drags a held slider and Up removes the entry. They call Sync
 * first, because the entries point straight at scene objects and must be dropped once another
 * scene is loaded. Tap goes past the list altogether.
 */
#include "session/pointer_router.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui_walk.h"

namespace session {

using engine::GameObject;

namespace {

bool IsControl(const GameObject& o) {
  if (auto* b = o.GetComponent<engine::Button>()) return b->interactable;
  if (auto* t = o.GetComponent<engine::Toggle>()) return t->interactable;
  if (auto* s = o.GetComponent<engine::Slider>()) return s->interactable;
  return false;
}
// Counts a disabled control too, unlike IsControl: it still takes the hit in HitTest, so a press
// on it does not reach what lies beneath.
bool HasControl(const GameObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() ||
         o.GetComponent<engine::Slider>();
}

}  // namespace

GameObject* HitTest(const engine::Scene& scene, float x, float y, float w, float h) {
  // The last match replaces earlier ones, so the result is the topmost object as long as the walk
  // goes from back to front.
  GameObject* top = nullptr;
  ForEachShown(scene, [&](GameObject& o, int) {
    if (!o.GetComponent<engine::RectTransform>()) return;
    bool control = HasControl(o);
    auto* img = o.GetComponent<engine::Image>();
    bool blocks = control || (img && img->enabled && img->color.a > 0);
    if (!blocks) return;
    if (!engine::LayoutRect(o, w, h).Contains(x, y)) return;
    top = &o;
  });
  // An image inside a control (its plate, an icon) counts as the control.
  for (GameObject* p = top; p; p = p->parent())
    if (HasControl(*p)) return IsControl(*p) ? p : nullptr;
  return nullptr;
}

GameObject* FindShownControl(const engine::Scene& scene, std::string_view name) {
  for (const auto& o : scene.objects())
    if (o->alive() && o->name == name && o->activeInHierarchy() && IsControl(*o)) return o.get();
  return nullptr;
}

void PointerRouter::Sync(engine::Game& game) {
  // The load count catches a reload whose new scene happens to sit at the old one's address.
  if (game.scene() == scene_ && game.sceneLoads() == loads_) return;
  scene_ = game.scene();
  loads_ = game.sceneLoads();
  pointers_.clear();
}

GameObject* PointerRouter::Held(long long id) const {
  for (const auto& p : pointers_)
    if (p.id == id) return p.control;
  return nullptr;
}

int PointerRouter::HoldCount(const GameObject* control) const {
  int n = 0;
  for (const auto& p : pointers_)
    if (p.control == control) ++n;
  return n;
}

void PointerRouter::SlideTo(engine::Game& game, const Pointer& p, float x) {
  // DownOn stores a default rectangle, as a key has no position to drag from; the width test also
  // keeps the division below from a zero.
  if (!p.control->GetComponent<engine::Slider>() || p.rect.w <= 0) return;
  // With the rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25 and one at 350 is
  // clamped to 1.
  game.SetSlider(*p.control, std::clamp((x - p.rect.x) / p.rect.w, 0.0f, 1.0f));
}

void PointerRouter::Down(engine::Game& game, long long id, float x, float y, float w, float h) {
  Sync(game);
  if (!game.scene()) return;
  // A second press without a release lets go of the old control first; otherwise one id would have
  // two entries and Up would remove just one.
  if (Holding(id)) Up(game, id);
  GameObject* c = HitTest(*game.scene(), x, y, w, h);
  if (!c) return;
  Pointer p{id, c, engine::LayoutRect(*c, w, h)};
  // Counted before this pointer joins the list, so zero means nobody else holds the control.
  if (HoldCount(c) == 0) game.PressControl(*c);
  pointers_.push_back(p);
  SlideTo(game, p, x);
}

bool PointerRouter::DownOn(engine::Game& game, long long id, GameObject& control) {
  Sync(game);
  if (!control.alive() || !control.activeInHierarchy() || !IsControl(control)) return false;
  if (Holding(id)) Up(game, id);
  if (HoldCount(&control) == 0) game.PressControl(control);
  pointers_.push_back({id, &control, {}});
  return true;
}

void PointerRouter::Move(engine::Game& game, long long id, float x, float, float, float) {
  Sync(game);
  for (const auto& p : pointers_)
    if (p.id == id) SlideTo(game, p, x);
}

void PointerRouter::Up(engine::Game& game, long long id) {
  Sync(game);
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [id](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  GameObject* c = it->control;
  // Erased before the count, or this pointer would count itself and the release would never be
  // sent.
  pointers_.erase(it);
  if (HoldCount(c) == 0) game.ReleaseControl(*c);
}

void PointerRouter::Tap(engine::Game& game, GameObject& control) {
  game.PressControl(control);
  game.ReleaseControl(control);
}

}  // namespace session
