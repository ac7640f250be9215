/*
 * Shows the group of the opponent's stored class and drives the bike pickers inside the four
 * groups. Start looks the pickers up once, and the three flags, tested separately in Update,
 * decide which steps run again each frame with a freshly read class.
 */
#include "menu/ChonHe_AI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "menu/ClassPickers.h"
#include "menu/ShowList.h"

void ChonHe_AI::Start() {
  menu_show::HideAll(He);
  chonxeopen = menu_class::PickerIn<ChonXe_Open>(He[0]);
  chonxeoriginal = menu_class::PickerIn<ChonXe_Ogirinal>(He[1]);
  chonxetwostroke = menu_class::PickerIn<ChonXe_TwoStroke>(He[2]);
  chonxetwovalve = menu_class::PickerIn<ChonXe_TwoValve>(He[3]);
  Refresh();
}

void ChonHe_AI::Update() {
  if (Loop) Refresh();
  if (RefreshInDragObject) RefreshInDrag();
  if (UpdateDragInformation) UpdateDragInf();
}

void ChonHe_AI::Refresh() {
  menu_show::ShowOnly(He, static_cast<int>(He.size()), store().GetInt(Keys::HeAI));
}

void ChonHe_AI::RefreshInDrag() {
  menu_class::RefreshXeOf(store().GetInt(Keys::HeAI), chonxeopen, chonxeoriginal, chonxetwostroke,
                          chonxetwovalve);
}

void ChonHe_AI::UpdateDragInf() {
  int k = store().GetInt(Keys::HeAI);
  // No bike key for this class means nothing is loaded. The 0 passed to the loader selects the
  // opponent's record.
  if (const char* bikeKey = Keys::XeDangChonAIOf(k))
    loader_.Load(store(), k, 0, store().GetInt(bikeKey));
}
