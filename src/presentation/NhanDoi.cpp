#include "presentation/NhanDoi.h"

#include "engine/game_object.h"
#include "engine/scene.h"

void NhanDoi::Start() {
  engine::GameObject& self = gameObject();
  for (std::int32_t i = 0; i < SoLuong; ++i) {
    // Same parent, so the copy takes the object's world pose as it stands.
    engine::GameObject& copy = scene().Instantiate(self, self.parent());
    // A copy is part of this row, not the seed of another one.
    if (auto* n = copy.GetComponent<NhanDoi>()) n->SoLuong = 0;
    transform().SetPosition(transform().position() + engine::Vec3{0, 0, KhoangCach});
  }
}
