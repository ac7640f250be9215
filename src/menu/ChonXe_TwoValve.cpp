/*
 * Shows the stored class 3 bike at start and when RefreshXe is called, with StoredBike giving the
 * model and the name label the same index.
 */
#include "menu/ChonXe_TwoValve.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ShowList.h"

int ChonXe_TwoValve::StoredBike() const {
  return store().GetInt(ForAI ? Keys::XeDangChonAI3 : Keys::XeDangChon3);
}

void ChonXe_TwoValve::Start() { RefreshXe(); }

void ChonXe_TwoValve::Update() {
  if (RefeshDragName) Refeshdragname();
}

void ChonXe_TwoValve::RefreshXe() { menu_show::ShowOnly(ListXe, TongSoXe, StoredBike()); }

void ChonXe_TwoValve::Refeshdragname() { menu_show::ShowName(TenXeText, ListXe, StoredBike()); }
