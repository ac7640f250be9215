// Animation controller parameters by name. The front end poses models from
// them; game logic only sets and reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animator : public Component {
 public:
  // Declare parameters while building the scene so that setting them during a
  // race never allocates.
  Animator& AddBool(std::string_view name, bool value = false);
  Animator& AddFloat(std::string_view name, float value = 0);

  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  // Seconds of scaled game time since the bool last changed (for the renderer).
  double BoolChangedAt(std::string_view name) const;

  // A parameter's place in params(), -1 when there is none: look it up once
  // and set it by id in the frame step, skipping the search by name.
  int Id(std::string_view name) const;
  void SetBool(int id, bool value);
  void SetFloat(int id, float value) { params_[static_cast<std::size_t>(id)].f = value; }
  bool GetBool(int id) const { return params_[static_cast<std::size_t>(id)].b; }

  struct Param {
    std::string name;
    bool isFloat = false;
    bool b = false;
    float f = 0;
    double changedAt = 0;
  };
  const std::vector<Param>& params() const { return params_; }

 private:
  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;
  std::vector<Param> params_;
};

}  // namespace engine
