// Every settings-store key of the game, letter for letter, with its kind,
// the value it reads as before it is written and the values it may hold. The
// helpers hand out names from static tables so that per-frame code never
// builds a key string.
#pragma once

#include <cstdint>
#include <span>

#include "engine/ranged_settings_store.h"
#include "engine/settings_store.h"

namespace Keys {

using Kind = engine::StoredValue::Kind;

// name, kind, default int, default float, legal range lo .. hi (both ends).
using KeyInfo = engine::KeyRule;

inline constexpr int kRiderCount = 6;        // riders of the rider screen
inline constexpr int kMaxPlayerLevel = 998;  // shown as the value + 1: three digits

// Selections, progress and modes (int).
inline constexpr char HePlayer[] = "HePlayer";
inline constexpr char XeDangChon0[] = "XeDangChon0";
inline constexpr char XeDangChon1[] = "XeDangChon1";
inline constexpr char XeDangChon2[] = "XeDangChon2";
inline constexpr char XeDangChon3[] = "XeDangChon3";
inline constexpr char HeAI[] = "HeAI";
inline constexpr char XeDangChonAI0[] = "XeDangChonAI0";
inline constexpr char XeDangChonAI1[] = "XeDangChonAI1";
inline constexpr char XeDangChonAI2[] = "XeDangChonAI2";
inline constexpr char XeDangChonAI3[] = "XeDangChonAI3";
inline constexpr char CharDangChon[] = "CharDangChon";
inline constexpr char CharDangChonAI[] = "CharDangChonAI";
inline constexpr char PlayerLevel[] = "PlayerLevel";
inline constexpr char RaceLevel[] = "RaceLevel";
inline constexpr char DuongChay[] = "DuongChay";
inline constexpr char SingleMode[] = "SingleMode";
inline constexpr char ADcount[] = "ADcount";
inline constexpr char XeDangChonAI[] = "XeDangChonAI";

// Gear tuning (float).
inline constexpr char DragTool1[] = "DragTool1";
inline constexpr char DragTool2[] = "DragTool2";
inline constexpr char DragTool3[] = "DragTool3";
inline constexpr char DragTool4[] = "DragTool4";
inline constexpr char DragTool5[] = "DragTool5";
inline constexpr char DragTool6[] = "DragTool6";
inline constexpr char DragTool[] = "DragTool";

// Player bike record: SoCapSo int, the rest float.
inline constexpr char SoCapSo[] = "SoCapSo";
inline constexpr char DelayDeBa[] = "DelayDeBa";
inline constexpr char TocDoDeBa[] = "TocDoDeBa";
inline constexpr char MaxSpeedKhiXoc[] = "MaxSpeedKhiXoc";
inline constexpr char TocDoCaoNhatSo1[] = "TocDoCaoNhatSo1";
inline constexpr char TocDoCaoNhatSo2[] = "TocDoCaoNhatSo2";
inline constexpr char TocDoCaoNhatSo3[] = "TocDoCaoNhatSo3";
inline constexpr char TocDoCaoNhatSo4[] = "TocDoCaoNhatSo4";
inline constexpr char TocDoCaoNhatSo5[] = "TocDoCaoNhatSo5";
inline constexpr char TocDoCaoNhatSo6[] = "TocDoCaoNhatSo6";
inline constexpr char GiaTocSo1[] = "GiaTocSo1";
inline constexpr char GiaTocSo2[] = "GiaTocSo2";
inline constexpr char GiaTocSo3[] = "GiaTocSo3";
inline constexpr char GiaTocSo4[] = "GiaTocSo4";
inline constexpr char GiaTocSo5[] = "GiaTocSo5";
inline constexpr char GiaTocSo6[] = "GiaTocSo6";

// Opponent bike record: the same names + "AI".
inline constexpr char SoCapSoAI[] = "SoCapSoAI";
inline constexpr char DelayDeBaAI[] = "DelayDeBaAI";
inline constexpr char TocDoDeBaAI[] = "TocDoDeBaAI";
inline constexpr char MaxSpeedKhiXocAI[] = "MaxSpeedKhiXocAI";
inline constexpr char TocDoCaoNhatSo1AI[] = "TocDoCaoNhatSo1AI";
inline constexpr char TocDoCaoNhatSo2AI[] = "TocDoCaoNhatSo2AI";
inline constexpr char TocDoCaoNhatSo3AI[] = "TocDoCaoNhatSo3AI";
inline constexpr char TocDoCaoNhatSo4AI[] = "TocDoCaoNhatSo4AI";
inline constexpr char TocDoCaoNhatSo5AI[] = "TocDoCaoNhatSo5AI";
inline constexpr char TocDoCaoNhatSo6AI[] = "TocDoCaoNhatSo6AI";
inline constexpr char GiaTocSo1AI[] = "GiaTocSo1AI";
inline constexpr char GiaTocSo2AI[] = "GiaTocSo2AI";
inline constexpr char GiaTocSo3AI[] = "GiaTocSo3AI";
inline constexpr char GiaTocSo4AI[] = "GiaTocSo4AI";
inline constexpr char GiaTocSo5AI[] = "GiaTocSo5AI";
inline constexpr char GiaTocSo6AI[] = "GiaTocSo6AI";

// Written by XeOptions only; nothing reads it.
inline constexpr char TocDoKhiXoc[] = "TocDoKhiXoc";

// All 58 keys, in the order above. Registering the scenes makes the game
// read the store through this table (engine::RangedSettingsStore).
std::span<const KeyInfo> All();
// The entry of a key name, or nullptr for a name that is not the game's.
const KeyInfo* Find(const char* name);

// The result of a step on an integer key (computed in 64 bits) moved into
// the key's range, so no stored value can make a step overflow or leave its
// table. A name that is not the game's saturates at the 32-bit limits.
std::int32_t Narrow(const char* key, std::int64_t value);

// Per-class and per-gear names ("Of" keeps them apart from the single keys
// "XeDangChonAI" and "DragTool"). They return nullptr outside the range given;
// callers skip a rider whose class is outside 0..3.
const char* XeDangChonOf(int k);    // k 0..3
const char* XeDangChonAIOf(int k);  // k 0..3
const char* DragToolOf(int g);      // g 1..6 ("DragToolN", not the single "DragTool")

// The sixteen keys of one stored bike record. Gear arrays are indexed by gear
// number 1..6; entry 0 is nullptr.
struct BikeRecordKeys {
  const char* SoCapSo;
  const char* DelayDeBa;
  const char* TocDoDeBa;
  const char* MaxSpeedKhiXoc;
  const char* TocDoCaoNhatSo[7];
  const char* GiaTocSo[7];
};
const BikeRecordKeys& PlayerRecord();
const BikeRecordKeys& AIRecord();
// The record an `Object` value chooses: 1 the player, anything else the opponent.
const BikeRecordKeys& Record(std::uint8_t Object);

}  // namespace Keys
