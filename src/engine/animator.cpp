/*
 * Keeps animation parameters in one vector, searched by name from the front. Adding or setting an
 * unknown name appends an entry, while reading one gives false or zero. Entries are never removed
 * or reordered, so an id from Id stays valid as the vector grows, whereas a Param pointer may not.
 */
#include "engine/animator.h"

#include "engine/game.h"

namespace engine {

Animator::Param* Animator::FindParam(std::string_view name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

Animator& Animator::AddBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name)) p->b = value;
  else params_.push_back({std::string(name), false, value, 0, 0});
  return *this;
}

Animator& Animator::AddFloat(std::string_view name, float value) {
  if (Param* p = FindParam(name)) p->f = value;
  else params_.push_back({std::string(name), true, false, value, 0});
  return *this;
}

void Animator::SetBool(std::string_view name, bool value) {
  Param* p = FindParam(name);
  if (!p) {
    AddBool(name, value);
    // p is still null after the append, so the new entry is looked up; it is then stamped as
    // changed even when value is false.
    p = FindParam(name);
  } else if (p->b == value) {
    // An unchanged value keeps its old timestamp, so repeating it every frame does not make it
    // look newly changed.
    return;
  }
  p->b = value;
  p->changedAt = game().time().time();
}

void Animator::SetFloat(std::string_view name, float value) {
  Param* p = FindParam(name);
  if (!p) AddFloat(name, value);
  else p->f = value;
}

int Animator::Id(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? static_cast<int>(p - params_.data()) : -1;
}

// The id is used unchecked, so a caller must filter out the -1 that Id gives for an unknown name.
void Animator::SetBool(int id, bool value) {
  Param& p = params_[static_cast<std::size_t>(id)];
  if (p.b == value) return;
  p.b = value;
  p.changedAt = game().time().time();
}

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name);
  return p && p->b;
}

float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? p->f : 0;
}

double Animator::BoolChangedAt(std::string_view name) const {
  const Param* p = FindParam(name);
  return p ? p->changedAt : 0;
}

}  // namespace engine
