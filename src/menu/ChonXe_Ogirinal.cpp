/*
 * Shows the stored class 1 bike at start and whenever RefreshXe is called; Update never changes
 * the model, only the name label when asked.
 */
#include "menu/ChonXe_Ogirinal.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ShowList.h"

int ChonXe_Ogirinal::StoredBike() const {
  return store().GetInt(ForAI ? Keys::XeDangChonAI1 : Keys::XeDangChon1);
}

void ChonXe_Ogirinal::Start() { RefreshXe(); }

void ChonXe_Ogirinal::Update() {
  if (RefeshDragName) Refeshdragname();
}

void ChonXe_Ogirinal::RefreshXe() { menu_show::ShowOnly(ListXe, TongSoXe, StoredBike()); }

void ChonXe_Ogirinal::Refeshdragname() { menu_show::ShowName(TenXeText, ListXe, StoredBike()); }
