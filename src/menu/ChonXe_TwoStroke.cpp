/*
 * Shows the stored class 2 bike at start and on request through RefreshXe; only the name label can
 * be renewed by Update.
 */
#include "menu/ChonXe_TwoStroke.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ShowList.h"

int ChonXe_TwoStroke::StoredBike() const {
  return store().GetInt(ForAI ? Keys::XeDangChonAI2 : Keys::XeDangChon2);
}

void ChonXe_TwoStroke::Start() { RefreshXe(); }

void ChonXe_TwoStroke::Update() {
  if (RefeshDragName) Refeshdragname();
}

void ChonXe_TwoStroke::RefreshXe() { menu_show::ShowOnly(ListXe, TongSoXe, StoredBike()); }

void ChonXe_TwoStroke::Refeshdragname() { menu_show::ShowName(TenXeText, ListXe, StoredBike()); }
