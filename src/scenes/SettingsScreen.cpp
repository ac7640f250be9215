#include "scenes/SettingsScreen.h"

#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/PlayerSettingsUI.h"
#include "menu/SoundOnClick.h"
#include "scenes/SceneKit.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using scene_kit::Rect;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kDim{180, 190, 210, 255};
constexpr Color kGold{255, 215, 40, 255};
constexpr Color kButton{40, 48, 66, 230};
constexpr Color kToggle{30, 80, 120, 230};
constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0};

// One row: its caption on the left, then its two controls.
constexpr float kRowTop = 125, kRowStep = 100, kRowHeight = 90;
constexpr float kFirstX = 500, kSecondX = 920, kControlWidth = 380;

GameObject& Plate(engine::Scene& s, const std::string& name, GameObject& parent, Vec2 at,
                  Vec2 size, const char* caption, Color plate) {
  GameObject& o = scene_kit::Obj(s, name.c_str(), &parent);
  Rect(o, kTopLeft, kTopLeft, at, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = plate;
  img.sprite = "panel";
  scene_kit::Label(o, caption, size.y * 0.42f, kWhite, true);
  return o;
}

void Caption(engine::Scene& s, const std::string& name, GameObject& parent, float y,
             const char* text) {
  GameObject& o = scene_kit::Obj(s, name.c_str(), &parent);
  Rect(o, kTopLeft, kTopLeft, {50, y}, {420, kRowHeight});
  scene_kit::Label(o, text, 40, kDim, false, engine::TextAlign::Left);
}

}  // namespace

PlayerSettingsUI& BuildSettingsScreen(engine::Scene& s, GameObject& parent, Vec2 offset,
                                      bool shade, SoundOnClick* clicks) {
  GameObject& root = scene_kit::Obj(s, "settings", &parent);
  root.AddComponent<engine::RectTransform>().stretch = true;
  if (shade) {
    auto& dim = root.AddComponent<engine::Image>();
    dim.color = {0, 0, 0, 120};
    dim.fillScreen = true;
  }
  GameObject& panel = scene_kit::Obj(s, "settings_panel", &root);
  Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, {1360, 800});
  panel.AddComponent<engine::Image>().color = {15, 20, 30, 240};
  auto& ui = root.AddComponent<PlayerSettingsUI>();
  ui.Panel = &root;

  GameObject& title = scene_kit::Obj(s, "settings_title", &panel);
  Rect(title, kTop, kTop, {0, 25}, {700, 90});
  scene_kit::Label(title, "SETTINGS", 64, kGold, false);

  auto click = [clicks](bool back) {
    if (!clicks) return;
    if (back) clicks->BackPlay();
    else clicks->ChosePlay();
  };
  Plate(s, "settings_back", panel, {30, 25}, {260, kRowHeight}, "BACK", kButton)
      .AddComponent<engine::Button>()
      .onRelease.push_back([&ui, click] {
        click(true);
        ui.Close();
      });

  struct Row {
    const char* name;
    const char* caption;
    const char* first;
    const char* second;
    const char* firstName;
    const char* secondName;
  };
  const Row rows[PlayerSettingsUI::kChoices] = {
      {"speed", "SPEED", "KM/H", "MPH", "settings_kmh", "settings_mph"},
      {"distance", "DISTANCE", "METRES", "FEET", "settings_metres", "settings_feet"},
      {"hand", "RACE CONTROLS", "RIGHT-HANDED", "LEFT-HANDED", "settings_right", "settings_left"},
      {"ghost", "GHOST", "ON", "OFF", "settings_ghost_on", "settings_ghost_off"},
      {"online", "ONLINE", "ON", "OFF", "settings_online_on", "settings_online_off"},
  };
  for (int i = 0; i < PlayerSettingsUI::kChoices; ++i) {
    const Row& r = rows[i];
    const float y = kRowTop + kRowStep * static_cast<float>(i);
    Caption(s, std::string("settings_") + r.name + "_caption", panel, y, r.caption);
    const auto choice = static_cast<PlayerSettingsUI::Choice>(i);
    for (bool second : {false, true}) {
      GameObject& o = Plate(s, second ? r.secondName : r.firstName, panel,
                            {second ? kSecondX : kFirstX, y}, {kControlWidth, kRowHeight},
                            second ? r.second : r.first, kToggle);
      auto& t = o.AddComponent<engine::Toggle>();
      (second ? ui.Second : ui.First)[static_cast<size_t>(i)] = &t;
      t.onValueChanged.push_back([&ui, click, choice, second](bool on) {
        if (!on) return;
        click(false);
        ui.Pick(choice, second);
      });
    }
  }

  // Backup: the front end writes or reads the whole store; its answer shows below.
  const float y = kRowTop + kRowStep * static_cast<float>(PlayerSettingsUI::kChoices);
  Caption(s, "settings_save_caption", panel, y, "BACKUP");
  for (bool importing : {false, true}) {
    Plate(s, importing ? "settings_import" : "settings_export", panel,
          {importing ? kSecondX : kFirstX, y}, {kControlWidth, kRowHeight},
          importing ? "IMPORT" : "EXPORT", kButton)
        .AddComponent<engine::Button>()
        .onRelease.push_back([&ui, click, importing] {
          click(false);
          ui.Backup(importing);
        });
  }
  // Two lines: a refusal names the line of the file and what is wrong with it.
  GameObject& status = scene_kit::Obj(s, "settings_status", &panel);
  Rect(status, kTopLeft, kTopLeft, {50, y + 92}, {1260, 40});
  ui.Status = &scene_kit::Label(status, "", 30, kWhite, false);
  GameObject& more = scene_kit::Obj(s, "settings_status_more", &panel);
  Rect(more, kTopLeft, kTopLeft, {50, y + 132}, {1260, 40});
  ui.StatusMore = &scene_kit::Label(more, "", 30, kWhite, false);

  root.SetActive(false);
  return ui;
}
