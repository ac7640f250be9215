// Two race settings as plain scene data; nothing reads or writes them.
#pragma once

#include <cstdint>

#include "engine/component.h"

class RaceSettingOptions : public engine::Component {
 public:
  std::int32_t DuongChay = 0;
  std::int32_t RaceLevel = 0;
};
