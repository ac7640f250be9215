#include "data/Keys.h"

#include <cstring>
#include <iterator>

namespace Keys {

namespace {

constexpr Kind I = Kind::Int;
constexpr Kind F = Kind::Float;

constexpr KeyInfo kAll[] = {
    {HePlayer, I, 0, 0.0f},          {XeDangChon0, I, 0, 0.0f},
    {XeDangChon1, I, 0, 0.0f},       {XeDangChon2, I, 0, 0.0f},
    {XeDangChon3, I, 0, 0.0f},       {HeAI, I, 0, 0.0f},
    {XeDangChonAI0, I, 0, 0.0f},     {XeDangChonAI1, I, 0, 0.0f},
    {XeDangChonAI2, I, 0, 0.0f},     {XeDangChonAI3, I, 0, 0.0f},
    {CharDangChon, I, 0, 0.0f},      {CharDangChonAI, I, 0, 0.0f},
    {PlayerLevel, I, 0, 0.0f},       {RaceLevel, I, 0, 0.0f},
    {DuongChay, I, 0, 0.0f},         {SingleMode, I, 0, 0.0f},
    {ADcount, I, 0, 0.0f},           {XeDangChonAI, I, 0, 0.0f},

    {DragTool1, F, 0, 0.0f},         {DragTool2, F, 0, 0.0f},
    {DragTool3, F, 0, 0.0f},         {DragTool4, F, 0, 0.0f},
    {DragTool5, F, 0, 0.0f},         {DragTool6, F, 0, 0.0f},
    {DragTool, F, 0, 0.0f},

    {SoCapSo, I, 0, 0.0f},           {DelayDeBa, F, 0, 0.0f},
    {TocDoDeBa, F, 0, 0.0f},         {MaxSpeedKhiXoc, F, 0, 0.0f},
    {TocDoCaoNhatSo1, F, 0, 0.0f},   {TocDoCaoNhatSo2, F, 0, 0.0f},
    {TocDoCaoNhatSo3, F, 0, 0.0f},   {TocDoCaoNhatSo4, F, 0, 0.0f},
    {TocDoCaoNhatSo5, F, 0, 0.0f},   {TocDoCaoNhatSo6, F, 0, 0.0f},
    {GiaTocSo1, F, 0, 0.0f},         {GiaTocSo2, F, 0, 0.0f},
    {GiaTocSo3, F, 0, 0.0f},         {GiaTocSo4, F, 0, 0.0f},
    {GiaTocSo5, F, 0, 0.0f},         {GiaTocSo6, F, 0, 0.0f},

    {SoCapSoAI, I, 0, 0.0f},         {DelayDeBaAI, F, 0, 0.0f},
    {TocDoDeBaAI, F, 0, 0.0f},       {MaxSpeedKhiXocAI, F, 0, 0.0f},
    {TocDoCaoNhatSo1AI, F, 0, 0.0f}, {TocDoCaoNhatSo2AI, F, 0, 0.0f},
    {TocDoCaoNhatSo3AI, F, 0, 0.0f}, {TocDoCaoNhatSo4AI, F, 0, 0.0f},
    {TocDoCaoNhatSo5AI, F, 0, 0.0f}, {TocDoCaoNhatSo6AI, F, 0, 0.0f},
    {GiaTocSo1AI, F, 0, 0.0f},       {GiaTocSo2AI, F, 0, 0.0f},
    {GiaTocSo3AI, F, 0, 0.0f},       {GiaTocSo4AI, F, 0, 0.0f},
    {GiaTocSo5AI, F, 0, 0.0f},       {GiaTocSo6AI, F, 0, 0.0f},

    {TocDoKhiXoc, F, 0, 0.0f},
};
static_assert(std::size(kAll) == 58, "the game has 58 stored keys");

constexpr const char* kXeDangChon[] = {XeDangChon0, XeDangChon1, XeDangChon2, XeDangChon3};
constexpr const char* kXeDangChonAI[] = {XeDangChonAI0, XeDangChonAI1, XeDangChonAI2,
                                         XeDangChonAI3};
constexpr const char* kDragTool[] = {nullptr,   DragTool1, DragTool2, DragTool3,
                                     DragTool4, DragTool5, DragTool6};

constexpr BikeRecordKeys kPlayer = {
    SoCapSo,
    DelayDeBa,
    TocDoDeBa,
    MaxSpeedKhiXoc,
    {nullptr, TocDoCaoNhatSo1, TocDoCaoNhatSo2, TocDoCaoNhatSo3, TocDoCaoNhatSo4, TocDoCaoNhatSo5,
     TocDoCaoNhatSo6},
    {nullptr, GiaTocSo1, GiaTocSo2, GiaTocSo3, GiaTocSo4, GiaTocSo5, GiaTocSo6},
};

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

const KeyInfo* Find(const char* name) {
  if (!name) return nullptr;
  for (const KeyInfo& k : kAll) {
    if (std::strcmp(k.name, name) == 0) return &k;
  }
  return nullptr;
}

const char* XeDangChonOf(int k) { return k >= 0 && k < 4 ? kXeDangChon[k] : nullptr; }
const char* XeDangChonAIOf(int k) { return k >= 0 && k < 4 ? kXeDangChonAI[k] : nullptr; }
const char* DragToolOf(int g) { return g >= 1 && g <= 6 ? kDragTool[g] : nullptr; }

const BikeRecordKeys& PlayerRecord() { return kPlayer; }
const BikeRecordKeys& AIRecord() { return kAI; }
const BikeRecordKeys& Record(std::uint8_t Object) { return Object == 1 ? kPlayer : kAI; }

}  // namespace Keys
