#include "menu/ChonXe.h"

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/ShowList.h"

const char* ChonXe::BikeKey() const {
  return ForAI ? Keys::XeDangChonAIOf(HeXe) : Keys::XeDangChonOf(HeXe);
}

void ChonXe::Start() { RefreshXe(); }

void ChonXe::Update() {
  if (Loop) RefreshXe();
  if (UpdateDragInf) UpdateDragInformation();
  if (RefeshDragName) Refeshdragname();
}

void ChonXe::RefreshXe() {
  const char* key = BikeKey();
  menu_show::ShowOnly(ListXe, TongSoXe, key ? store().GetInt(key) : -1);
}

void ChonXe::Refeshdragname() {
  const char* key = BikeKey();
  if (!key || !TenXeText) return;
  if (auto* shown = menu_show::Entry(ListXe, store().GetInt(key))) TenXeText->text = shown->name;
}

void ChonXe::UpdateDragInformation() {
  const char* key = BikeKey();
  if (!key) return;
  auto& s = store();
  std::uint8_t object = ForAI ? 0 : 1;
  int id = s.GetInt(key);
  switch (HeXe) {
    case 0: Pelnox::SetOpenDragBike(s, object, id); break;
    case 1: Pelnox::SetOgirinalDragBike(s, object, id); break;
    case 2: Pelnox::SetTwoStrokeDragBike(s, object, id); break;
    case 3: Pelnox::SetTwoValveDragBike(s, object, id); break;
    default: break;
  }
}
