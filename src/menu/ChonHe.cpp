/*
 * Shows the group of the player's stored class and drives the bike pickers inside the four groups.
 * Start caches the pickers once; after that Update repeats each step per frame only while its flag
 * is set, reading the class from the store again each time.
 */
#include "menu/ChonHe.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "menu/ClassPickers.h"
#include "menu/ShowList.h"

void ChonHe::Start() {
  menu_show::HideAll(He);
  chonxeopen = menu_class::PickerIn<ChonXe_Open>(He[0]);
  chonxeoriginal = menu_class::PickerIn<ChonXe_Ogirinal>(He[1]);
  chonxetwostroke = menu_class::PickerIn<ChonXe_TwoStroke>(He[2]);
  chonxetwovalve = menu_class::PickerIn<ChonXe_TwoValve>(He[3]);
  Refresh();
}

void ChonHe::Update() {
  if (Loop) Refresh();
  if (RefreshInDragObject) RefreshInDrag();
  if (UpdateDragInformation) UpdateDragInf();
}

void ChonHe::Refresh() {
  menu_show::ShowOnly(He, static_cast<int>(He.size()), store().GetInt(Keys::HePlayer));
}

void ChonHe::RefreshInDrag() {
  menu_class::RefreshXeOf(store().GetInt(Keys::HePlayer), chonxeopen, chonxeoriginal,
                          chonxetwostroke, chonxetwovalve);
}

void ChonHe::UpdateDragInf() {
  int k = store().GetInt(Keys::HePlayer);
  // A class without a bike key gives null and loads nothing. The 1 passed to the loader selects
  // the player's record.
  if (const char* bikeKey = Keys::XeDangChonOf(k))
    loader_.Load(store(), k, 1, store().GetInt(bikeKey));
}
