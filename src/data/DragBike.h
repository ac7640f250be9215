// A bike's performance record. Its per-gear arrays are FloatArray handles:
// the full constructor adopts the caller's arrays, so a later change through
// the caller's handle shows in the record (and copying a DragBike shares the
// arrays too). Every download makes new arrays, so downloaded records never
// share with each other.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// A fixed-length float array with reference semantics: copies of a handle
// refer to the same numbers. Allocates only when made, never when indexed.
class FloatArray {
 public:
  FloatArray() : FloatArray(0) {}
  explicit FloatArray(std::size_t length)
      : data_(std::make_shared<std::vector<float>>(length, 0.0f)) {}
  FloatArray(std::initializer_list<float> values)
      : data_(std::make_shared<std::vector<float>>(values)) {}

  float& operator[](std::size_t i) const {
    assert(i < data_->size() && "gear index outside the bike's array");
    return (*data_)[i];
  }
  std::size_t size() const { return data_->size(); }
  float* begin() const { return data_->data(); }
  float* end() const { return data_->data() + data_->size(); }
  // True when both handles refer to the same numbers.
  bool SharesWith(const FloatArray& other) const { return data_ == other.data_; }
  // True when no other handle refers to these numbers.
  bool Unshared() const { return data_.use_count() == 1; }

 private:
  std::shared_ptr<std::vector<float>> data_;
};

struct DragBike {
  std::int32_t SoCapSo = 0;         // gears + 1; the top gear is SoCapSo - 1
  FloatArray TocDoCaoNhatTaiCapSo;  // top speed per gear, index 0 unused
  FloatArray GiaTocTaiCapSo;        // gain per speed step per gear, index 0 unused
  float TocDoDeBa = 0.0f;           // launch speed
  float MaxSpeedKhiXoc = 0.0f;      // share of gear 1's top speed a full-rev launch keeps
  float DelayDeBa = 0.0f;           // launch-charge rate
  float CongDonMaxSpeed = 0.0f;     // top-gear top-speed bonus, percent

  // Arrays of 8 zeros, every number 0.
  DragBike();
  // Adopts both arrays as they are; nothing is copied.
  DragBike(int socapso, float DelayDeba, FloatArray tocdocaonhattaicapso, FloatArray giatoctaicapso,
           float tocdodeba, float maxspeedkhixoc);

  // Raises the top gear's top speed by CongDonMaxSpeed percent, for 5, 6 or
  // 7 gear slots only.
  void CongMaxSpeed();
};
