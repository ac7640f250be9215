/*
 * Holds the table of stored settings, with the kind, default and legal range of each key, and the
 * lookups built on it. Find searches the table by name, and Narrow uses the entry to bring a wide
 * integer into range. The remaining functions turn a class, a gear or a rider number into key
 * names, so callers need not assemble them. All data is constant and lives as long as the program,
 * so returned pointers and references stay valid.
 */
#include "data/Keys.h"

#include <cstring>
#include <iterator>

namespace Keys {

namespace {

// Short names that keep each table row on one line.
constexpr Kind I = Kind::Int;
constexpr Kind F = Kind::Float;

// Bikes in each class's catalogue, less one: the last legal index. Class 3 has
// none; its index can only read 0. (tests/data check these against Pelnox.)
constexpr double kLastOpen = 19, kLastOgirinal = 9, kLastTwoStroke = 8, kLastTwoValve = 0;
// Riders are indexed from 0, so the last legal index is one below the count.
constexpr double kLastRider = kRiderCount - 1;
// Speeds in speed units: far above any catalogue bike (196), low enough that
// a speed label keeps to three digits.
constexpr double kTopSpeed = 400, kGain = 50, kChargeRate = 100;

// Integer ranges hold every value the game itself writes ("DuongChay" takes
// the distance stepper's 201 / 402 / 603 too).
constexpr KeyInfo kAll[] = {
    {HePlayer, I, 0, 0.0f, 0, 3},
    {XeDangChon0, I, 0, 0.0f, 0, kLastOpen},
    {XeDangChon1, I, 0, 0.0f, 0, kLastOgirinal},
    {XeDangChon2, I, 0, 0.0f, 0, kLastTwoStroke},
    {XeDangChon3, I, 0, 0.0f, 0, kLastTwoValve},
    {HeAI, I, 0, 0.0f, 0, 3},
    {XeDangChonAI0, I, 0, 0.0f, 0, kLastOpen},
    {XeDangChonAI1, I, 0, 0.0f, 0, kLastOgirinal},
    {XeDangChonAI2, I, 0, 0.0f, 0, kLastTwoStroke},
    {XeDangChonAI3, I, 0, 0.0f, 0, kLastTwoValve},
    {CharDangChon, I, 0, 0.0f, 0, kLastRider},
    {CharDangChonAI, I, 0, 0.0f, 0, kLastRider},
    {PlayerLevel, I, 0, 0.0f, 0, kMaxPlayerLevel},
    {RaceLevel, I, 0, 0.0f, 0, 3},
    {DuongChay, I, 0, 0.0f, 0, 603},
    {SingleMode, I, 0, 0.0f, 0, 3},  // 3: the launch practice
    {ADcount, I, 0, 0.0f, 0, 5},
    {XeDangChonAI, I, 0, 0.0f, 0, kLastOpen},

    {DragTool1, F, 0, 0.0f, 0, 1},
    {DragTool2, F, 0, 0.0f, 0, 1},
    {DragTool3, F, 0, 0.0f, 0, 1},
    {DragTool4, F, 0, 0.0f, 0, 1},
    {DragTool5, F, 0, 0.0f, 0, 1},
    {DragTool6, F, 0, 0.0f, 0, 1},
    {DragTool, F, 0, 0.0f, 0, 1},

    {SoCapSo, I, 0, 0.0f, 0, 7},
    {DelayDeBa, F, 0, 0.0f, 0, kChargeRate},
    {TocDoDeBa, F, 0, 0.0f, 0, kTopSpeed},
    {MaxSpeedKhiXoc, F, 0, 0.0f, 0, 1},
    {TocDoCaoNhatSo1, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo2, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo3, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo4, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo5, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo6, F, 0, 0.0f, 0, kTopSpeed},
    {GiaTocSo1, F, 0, 0.0f, 0, kGain},
    {GiaTocSo2, F, 0, 0.0f, 0, kGain},
    {GiaTocSo3, F, 0, 0.0f, 0, kGain},
    {GiaTocSo4, F, 0, 0.0f, 0, kGain},
    {GiaTocSo5, F, 0, 0.0f, 0, kGain},
    {GiaTocSo6, F, 0, 0.0f, 0, kGain},

    {SoCapSoAI, I, 0, 0.0f, 0, 7},
    {DelayDeBaAI, F, 0, 0.0f, 0, kChargeRate},
    {TocDoDeBaAI, F, 0, 0.0f, 0, kTopSpeed},
    {MaxSpeedKhiXocAI, F, 0, 0.0f, 0, 1},
    {TocDoCaoNhatSo1AI, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo2AI, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo3AI, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo4AI, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo5AI, F, 0, 0.0f, 0, kTopSpeed},
    {TocDoCaoNhatSo6AI, F, 0, 0.0f, 0, kTopSpeed},
    {GiaTocSo1AI, F, 0, 0.0f, 0, kGain},
    {GiaTocSo2AI, F, 0, 0.0f, 0, kGain},
    {GiaTocSo3AI, F, 0, 0.0f, 0, kGain},
    {GiaTocSo4AI, F, 0, 0.0f, 0, kGain},
    {GiaTocSo5AI, F, 0, 0.0f, 0, kGain},
    {GiaTocSo6AI, F, 0, 0.0f, 0, kGain},

    {TocDoKhiXoc, F, 0, 0.0f, 0, kTopSpeed},
};
// Stops the build when a row is added or dropped without updating the count. It does not notice a
// duplicated or misspelt name.
static_assert(std::size(kAll) == 58, "the game has 58 stored keys");

// The position in these two arrays is the bike class, 0 to 3.
constexpr const char* kXeDangChon[] = {XeDangChon0, XeDangChon1, XeDangChon2, XeDangChon3};
constexpr const char* kXeDangChonAI[] = {XeDangChonAI0, XeDangChonAI1, XeDangChonAI2,
                                         XeDangChonAI3};
// Slot 0 is null so that a gear number indexes the array directly, without subtracting one.
constexpr const char* kDragTool[] = {nullptr,   DragTool1, DragTool2, DragTool3,
                                     DragTool4, DragTool5, DragTool6};

// Filled by position, so the order must follow the fields of BikeRecordKeys. Both per-gear lists
// begin with null, as gears count from 1.
constexpr BikeRecordKeys kPlayer = {
    SoCapSo,
    DelayDeBa,
    TocDoDeBa,
    MaxSpeedKhiXoc,
    {nullptr, TocDoCaoNhatSo1, TocDoCaoNhatSo2, TocDoCaoNhatSo3, TocDoCaoNhatSo4, TocDoCaoNhatSo5,
     TocDoCaoNhatSo6},
    {nullptr, GiaTocSo1, GiaTocSo2, GiaTocSo3, GiaTocSo4, GiaTocSo5, GiaTocSo6},
};

// Same layout as kPlayer with the opponent's keys, which lets one piece of code handle either
// record.
constexpr BikeRecordKeys kAI = {
    SoCapSoAI,
    DelayDeBaAI,
    TocDoDeBaAI,
    MaxSpeedKhiXocAI,
    {nullptr, TocDoCaoNhatSo1AI, TocDoCaoNhatSo2AI, TocDoCaoNhatSo3AI, TocDoCaoNhatSo4AI,
     TocDoCaoNhatSo5AI, TocDoCaoNhatSo6AI},
    {nullptr, GiaTocSo1AI, GiaTocSo2AI, GiaTocSo3AI, GiaTocSo4AI, GiaTocSo5AI, GiaTocSo6AI},
};

}  // namespace

std::span<const KeyInfo> All() { return kAll; }

// Compares the text, not the pointer, so a name built at run time is found too. Null and unknown
// names both give null.
const KeyInfo* Find(const char* name) {
  if (!name) return nullptr;
  for (const KeyInfo& k : kAll) {
    if (std::strcmp(k.name, name) == 0) return &k;
  }
  return nullptr;
}

// An integer key is held to its own row: RaceLevel with 7 is passed on with the range 0 to 3.
// Unknown names and float keys fall through to the rule below.
std::int32_t Narrow(const char* key, std::int64_t value) {
  if (const KeyInfo* k = Find(key); k && k->kind == Kind::Int)
    return engine::ClampToRule(*k, value);
  // The bounds are the limits of a 32-bit integer, which a double holds exactly, so the result
  // fits the return type.
  constexpr engine::KeyRule kAnyInt{"", Kind::Int, 0, 0.0f, -2147483648.0, 2147483647.0};
  return engine::ClampToRule(kAnyInt, value);
}

// These three return null for a number outside their range, so callers must check before using the
// name. Classes run from 0 to 3, gears from 1 to 6.
const char* XeDangChonOf(int k) { return k >= 0 && k < 4 ? kXeDangChon[k] : nullptr; }
const char* XeDangChonAIOf(int k) { return k >= 0 && k < 4 ? kXeDangChonAI[k] : nullptr; }
const char* DragToolOf(int g) { return g >= 1 && g <= 6 ? kDragTool[g] : nullptr; }

const BikeRecordKeys& PlayerRecord() { return kPlayer; }
const BikeRecordKeys& AIRecord() { return kAI; }
// Only 1 selects the player; every other value, 0 included, gives the opponent's keys.
const BikeRecordKeys& Record(std::uint8_t Object) { return Object == 1 ? kPlayer : kAI; }

}  // namespace Keys
