/*
 * Reads each bike's class and chosen index from the settings store, clones the matching sound
 * template under that bike and gives the clone to its controller. Awake does this for the player
 * and then the opponent; ForClass picks the list and Make checks, clones and traces. Failures are
 * logged and leave a bike without sound instead of stopping the race.
 */
#include "presentation/DanhSachDanHoi.h"

#include <string>

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/trace.h"
#include "presentation/DanHoi.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

void DanhSachDanHoi::Awake() {
  pct = Player ? Player->GetComponent<PlayerController>() : nullptr;
  AIct = AI ? AI->GetComponent<AIcontroller>() : nullptr;

  // Two lookups are needed: the class number selects a settings key, and that key holds the bike's
  // index within the class. A null key means the class is unknown.
  int he = store().GetInt(Keys::HePlayer);
  if (const char* key = Keys::XeDangChonOf(he)) {
    DanHoi* set = ForClass(he, store().GetInt(key), Player ? &Player->transform() : nullptr);
    // The set may be null here, when Make found no template; the controller then receives that
    // null.
    if (pct) pct->danHoi = set;
  } else {
    log().Line("DanhSachDanHoi: player bike class " + std::to_string(he) +
               " is not 0..3; the player's bike has no engine sound");
  }

  int heAI = store().GetInt(Keys::HeAI);
  if (const char* key = Keys::XeDangChonAIOf(heAI)) {
    DanHoi* set = ForClass(heAI, store().GetInt(key), AI ? &AI->transform() : nullptr);
    if (AIct) AIct->danHoi = set;
  } else {
    log().Line("DanhSachDanHoi: opponent bike class " + std::to_string(heAI) +
               " is not 0..3; the opponent's bike has no engine sound");
  }
}

DanHoi* DanhSachDanHoi::LayDanhoiOpen(int id, engine::Transform* Parent) {
  // The list decides which template is used; the class name passed along only labels the log line
  // and the trace.
  return Make(DanHoiOpen, "Open", id, Parent);
}
DanHoi* DanhSachDanHoi::LayDanhoiOriginal(int id, engine::Transform* Parent) {
  return Make(DanHoiOriginal, "Ogirinal", id, Parent);
}
DanHoi* DanhSachDanHoi::LayDanhoiTwoStroke(int id, engine::Transform* Parent) {
  return Make(DanHoiTwoStroke, "TwoStroke", id, Parent);
}
DanHoi* DanhSachDanHoi::LayDanhoiTwoValve(int id, engine::Transform* Parent) {
  return Make(DanHoiTwoValve, "TwoValve", id, Parent);
}

// Maps the stored class number to its template list; any number outside 0 to 3 gives null.
DanHoi* DanhSachDanHoi::ForClass(int he, int id, engine::Transform* Parent) {
  switch (he) {
    case 0: return LayDanhoiOpen(id, Parent);
    case 1: return LayDanhoiOriginal(id, Parent);
    case 2: return LayDanhoiTwoStroke(id, Parent);
    case 3: return LayDanhoiTwoValve(id, Parent);
    default: return nullptr;
  }
}

DanHoi* DanhSachDanHoi::Make(const std::vector<DanHoi*>& list, const char* className, int id,
                             engine::Transform* Parent) {
  // A negative index, one past the end and an empty slot all end the same way: one log line and a
  // null result. The bounds are tested first so that the slot is read only when it exists.
  if (id < 0 || id >= static_cast<int>(list.size()) || !list[static_cast<size_t>(id)]) {
    log().Line(std::string("DanhSachDanHoi: no engine-sound template for ") + className +
               " bike " + std::to_string(id) + "; that bike runs without engine sound");
    return nullptr;
  }
  const engine::GameObject& tpl = list[static_cast<size_t>(id)]->gameObject();
  // Parenting the copy to the bike also lets DanHoi::Owner report the bike's name. A null Parent
  // creates the copy without one.
  engine::GameObject& copy =
      scene().Instantiate(tpl, Parent ? &Parent->gameObject() : nullptr);
  copy.SetActive(true);  // templates wait hidden; the copy is the live set
  // Fetched from the copy, so the controller drives the clone's state and never the shared
  // template's.
  DanHoi* set = copy.GetComponent<DanHoi>();
  if (auto* t = trace())
    t->Emit("sound_set", {engine::TraceField::Str("owner", Parent ? std::string_view(Parent->gameObject().name)
                                                                  : std::string_view()),
                          engine::TraceField::Str("class", className),
                          engine::TraceField::Int("bike", id),
                          engine::TraceField::Str("template", tpl.name)});
  return set;
}
