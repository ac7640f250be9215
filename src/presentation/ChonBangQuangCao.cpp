/*
 * On Awake hides the billboards in use, switches one randomly drawn entry back on and traces which
 * one it was.
 */
#include "presentation/ChonBangQuangCao.h"

#include <string>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/trace.h"
#include "engine/visual.h"

void ChonBangQuangCao::Awake() {
  int count = TongSo;
  int length = static_cast<int>(ListBang.size());
  if (count > length) {
    log().Line("ChonBangQuangCao: TongSo " + std::to_string(count) + " is more than the " +
               std::to_string(length) + " billboards listed; drawing from those");
    // Keeps the indices below inside the list: with the default TongSo of 10 and three slots,
    // count becomes 3 and the draw spans 0 to 2. Entries past count are left as they are.
    count = length;
  }
  if (count <= 0) {
    log().Line("ChonBangQuangCao: no billboards to draw from");
    return;
  }
  for (int i = 0; i < count; ++i)
    if (auto* b = ListBang[static_cast<size_t>(i)]) b->SetActive(false);
  int pick = random().Range(0, count - 1);
  engine::GameObject* chosen = ListBang[static_cast<size_t>(pick)];
  if (chosen) chosen->SetActive(true);  // an empty slot leaves them all hidden
  if (auto* t = trace()) {
    // The trace tells two cases apart: an empty slot gives a null label, a billboard without a
    // Visual an empty string.
    const engine::Visual* v = chosen ? chosen->GetComponent<engine::Visual>() : nullptr;
    t->Emit("billboard", {engine::TraceField::Int("index", pick),
                          chosen ? engine::TraceField::Str("label", v ? std::string_view(v->label)
                                                                      : std::string_view())
                                 : engine::TraceField::Null("label")});
  }
}
