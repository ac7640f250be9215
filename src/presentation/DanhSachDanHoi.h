// Picks both bikes' engine-sound sets from the per-class template lists when
// the race scene is created, and hands them to the bike controllers.
#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class DanHoi;
class PlayerController;
class AIcontroller;

class DanhSachDanHoi : public engine::Component {
 public:
  static constexpr int kSlots = 10;  // slots on construction; grows when a class has more bikes

  engine::GameObject* Player = nullptr;
  engine::GameObject* AI = nullptr;
  // Templates by catalogue bike index; an empty slot means no set for that bike.
  std::vector<DanHoi*> DanHoiOpen = std::vector<DanHoi*>(kSlots, nullptr);
  std::vector<DanHoi*> DanHoiOriginal = std::vector<DanHoi*>(kSlots, nullptr);
  std::vector<DanHoi*> DanHoiTwoStroke = std::vector<DanHoi*>(kSlots, nullptr);
  std::vector<DanHoi*> DanHoiTwoValve = std::vector<DanHoi*>(kSlots, nullptr);
  PlayerController* pct = nullptr;
  AIcontroller* AIct = nullptr;

  void Awake() override;

  DanHoi* LayDanhoiOpen(int id, engine::Transform* Parent);
  DanHoi* LayDanhoiOriginal(int id, engine::Transform* Parent);
  DanHoi* LayDanhoiTwoStroke(int id, engine::Transform* Parent);
  DanHoi* LayDanhoiTwoValve(int id, engine::Transform* Parent);

 private:
  DanHoi* Make(const std::vector<DanHoi*>& list, const char* className, int id,
               engine::Transform* Parent);
  DanHoi* ForClass(int he, int id, engine::Transform* Parent);
};
