#include "menu/ChonHe_AI.h"

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "menu/ChonXe_Ogirinal.h"
#include "menu/ChonXe_Open.h"
#include "menu/ChonXe_TwoStroke.h"
#include "menu/ChonXe_TwoValve.h"

namespace {
template <class T>
T* PickerOf(engine::GameObject* group) {
  return group ? group->GetComponentInChildren<T>() : nullptr;
}
}  // namespace

void ChonHe_AI::HideGroups() {
  for (auto* g : He)
    if (g) g->SetActive(false);
}

void ChonHe_AI::Start() {
  HideGroups();
  chonxeopen = PickerOf<ChonXe_Open>(He[0]);
  chonxeoriginal = PickerOf<ChonXe_Ogirinal>(He[1]);
  chonxetwostroke = PickerOf<ChonXe_TwoStroke>(He[2]);
  chonxetwovalve = PickerOf<ChonXe_TwoValve>(He[3]);
  int k = store().GetInt(Keys::HeAI);
  if (k >= 0 && k <= 3 && He[static_cast<size_t>(k)]) He[static_cast<size_t>(k)]->SetActive(true);
}

void ChonHe_AI::Update() {
  if (Loop) Refresh();
  if (RefreshInDragObject) RefreshInDrag();
  if (UpdateDragInformation) UpdateDragInf();
}

void ChonHe_AI::Refresh() {
  // The stored class's group is kept shown rather than hidden and shown again.
  int k = store().GetInt(Keys::HeAI);
  engine::GameObject* keep = k >= 0 && k <= 3 ? He[static_cast<size_t>(k)] : nullptr;
  for (auto* g : He)
    if (g && g != keep) g->SetActive(false);
  if (keep) keep->SetActive(true);
}

void ChonHe_AI::RefreshInDrag() {
  switch (store().GetInt(Keys::HeAI)) {
    case 0: if (chonxeopen) chonxeopen->RefreshXe(); break;
    case 1: if (chonxeoriginal) chonxeoriginal->RefreshXe(); break;
    case 2: if (chonxetwostroke) chonxetwostroke->RefreshXe(); break;
    case 3: if (chonxetwovalve) chonxetwovalve->RefreshXe(); break;
    default: break;
  }
}

void ChonHe_AI::UpdateDragInf() {
  auto& s = store();
  int k = s.GetInt(Keys::HeAI);
  const char* bikeKey = Keys::XeDangChonAIOf(k);
  if (!bikeKey) return;
  int id = s.GetInt(bikeKey);
  switch (k) {
    case 0: Pelnox::SetOpenDragBike(s, 0, id); break;
    case 1: Pelnox::SetOgirinalDragBike(s, 0, id); break;
    case 2: Pelnox::SetTwoStrokeDragBike(s, 0, id); break;
    case 3: Pelnox::SetTwoValveDragBike(s, 0, id); break;
    default: break;
  }
}
