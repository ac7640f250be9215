/*
 * Shows the stored bike of one configurable class, with the name label and the loaded bike numbers
 * as optional per-frame steps. All three steps get their settings key from BikeKey, so changing
 * HeXe or ForAI takes effect at the next call.
 */
#include "menu/ChonXe.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ClassPickers.h"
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
  // A class without a key passes -1 instead of reading the store.
  menu_show::ShowOnly(ListXe, TongSoXe, key ? store().GetInt(key) : -1);
}

void ChonXe::Refeshdragname() {
  if (const char* key = BikeKey()) menu_show::ShowName(TenXeText, ListXe, store().GetInt(key));
}

void ChonXe::UpdateDragInformation() {
  if (const char* key = BikeKey())
    loader_.Load(store(), HeXe, ForAI ? 0 : 1, store().GetInt(key));
}
