/*
 * Copies one bike's gear and acceleration fields into the settings store, key by key, replacing
 * whatever those keys held; nothing is checked here.
 */
#include "data/XeOptions.h"

#include "data/Keys.h"
#include "engine/log.h"
#include "engine/settings_store.h"

// Takes the fields as they stand now: one changed afterwards does not reach the store through this
// call.
void XeOptions::Start() {
  engine::SettingsStore& s = store();
  s.SetInt(Keys::SoCapSo, SoCapSo);
  s.SetFloat(Keys::MaxSpeedKhiXoc, MaxSpeedKhiXoc);
  s.SetFloat(Keys::TocDoKhiXoc, GiaTocKhiXoc);
  s.SetFloat(Keys::TocDoCaoNhatSo1, TocDoCaoNhatSo1);
  s.SetFloat(Keys::TocDoCaoNhatSo2, TocDoCaoNhatSo2);
  s.SetFloat(Keys::TocDoCaoNhatSo3, TocDoCaoNhatSo3);
  s.SetFloat(Keys::TocDoCaoNhatSo4, TocDoCaoNhatSo4);
  s.SetFloat(Keys::TocDoCaoNhatSo5, TocDoCaoNhatSo5);
  s.SetFloat(Keys::TocDoCaoNhatSo6, TocDoCaoNhatSo6);
  s.SetFloat(Keys::GiaTocSo1, GiaTocSo1);
  s.SetFloat(Keys::GiaTocSo2, GiaTocSo2);
  s.SetFloat(Keys::GiaTocSo3, GiaTocSo3);
  s.SetFloat(Keys::GiaTocSo4, GiaTocSo4);
  s.SetFloat(Keys::GiaTocSo5, GiaTocSo5);
  s.SetFloat(Keys::GiaTocSo6, GiaTocSo6);
  log().Line("Option Sended");
}
