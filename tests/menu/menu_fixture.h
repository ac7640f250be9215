// The real menu scene in a headless game, driven by control names like the
// headless driver does. "2k" is a stand-in so a race start can be seen.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/game_fixture.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/UIControllers.h"
#include "scenes/MenuScene.h"

namespace menu_test {

class MenuFixture : public ::testing::Test {
 protected:
  // Store values a test wants in place before the menu is built go here.
  virtual void Prepare(engine::SettingsStore&) {}

  void SetUp() override {
    g.game.RegisterScene("2k", [](engine::Scene&) {});
    Prepare(g.store);
    g.Load("MenuGame", BuildMenuScene);
    g.Ticks(1);
  }

  engine::GameObject& Obj(const std::string& name) {
    engine::GameObject* o = g.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool Shown(const std::string& name) { return Obj(name).activeInHierarchy(); }

  // A player's tap: the control must be on screen to be hit.
  void Tap(const std::string& name) {
    engine::GameObject& o = Obj(name);
    ASSERT_TRUE(o.activeInHierarchy()) << name << " is not on screen";
    g.game.PressControl(o);
    g.game.ReleaseControl(o);
    g.Ticks(1);
  }
  void Slide(const std::string& name, float v) {
    g.game.SetSlider(Obj(name), v);
    g.Ticks(1);
  }
  engine::Toggle& ToggleOf(const std::string& name) {
    return *Obj(name).GetComponent<engine::Toggle>();
  }
  std::string TextOf(const std::string& name) {
    return Obj(name).GetComponent<engine::Text>()->text;
  }
  UIControllers& ui() { return *g.scene().FindComponent<UIControllers>(); }
  int I(const char* key) { return g.store.GetInt(key); }
  float F(const char* key) { return g.store.GetFloat(key); }

  testing_support::HeadlessGame g;
};

}  // namespace menu_test
