// Lays out a row of copies of its object along the world z axis at start.
#pragma once

#include <cstdint>

#include "engine/component.h"

class NhanDoi : public engine::Component {
 public:
  std::int32_t SoLuong = 0;  // copies to make
  float KhoangCach = 0;      // spacing along world z

  void Start() override;
};
