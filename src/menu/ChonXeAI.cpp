#include "menu/ChonXeAI.h"

#include "data/Keys.h"
#include "engine/settings_store.h"
#include "menu/ShowList.h"

void ChonXeAI::Start() {
  // "XeDangChonAI" is written by nothing, so it would always show bike 0;
  // follow the opponent's real bike of its stored class instead.
  const char* key = Keys::XeDangChonAIOf(store().GetInt(Keys::HeAI));
  menu_show::ShowOnly(ListXe, TongSoXe, key ? store().GetInt(key) : -1);
}
