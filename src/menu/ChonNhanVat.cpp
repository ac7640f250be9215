/*
 * Shows the rider model whose index is stored, at start and then every frame while Loop is set.
 */
#include "menu/ChonNhanVat.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ShowList.h"

void ChonNhanVat::Start() { RefreshChar(); }

void ChonNhanVat::Update() {
  if (Loop) RefreshChar();
}

void ChonNhanVat::RefreshChar() {
  menu_show::ShowOnly(ListChar, TongSoChar,
                      store().GetInt(ForAI ? Keys::CharDangChonAI : Keys::CharDangChon));
}
