/*
 * Shows the stored class 0 bike at start and on each RefreshXe call, while the name label follows
 * the store every frame if its flag is set.
 */
#include "menu/ChonXe_Open.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ShowList.h"

int ChonXe_Open::StoredBike() const {
  return store().GetInt(ForAI ? Keys::XeDangChonAI0 : Keys::XeDangChon0);
}

void ChonXe_Open::Start() { RefreshXe(); }

void ChonXe_Open::Update() {
  if (RefeshDragName) Refeshdragname();
}

void ChonXe_Open::RefreshXe() { menu_show::ShowOnly(ListXe, TongSoXe, StoredBike()); }

void ChonXe_Open::Refeshdragname() { menu_show::ShowName(TenXeText, ListXe, StoredBike()); }
