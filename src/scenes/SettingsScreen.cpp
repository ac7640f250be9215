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

// Two columns of choices, each a caption over its two controls, three rows
// down: the panel fits a phone's 800 reference units with a row to spare.
constexpr float kRowTop = 124, kRowStep = 166, kCaptionHeight = 40, kControlHeight = 100;
constexpr float kColumnX = 40, kColumnStep = 660, kControlWidth = 300, kControlGap = 20;
constexpr float kStatusTop = 624, kStatusHeight = 44;

Vec2 Spot(int slot) {
  const int column = slot % 2, row = slot / 2;
  return {kColumnX + kColumnStep * static_cast<float>(column),
          kRowTop + kRowStep * static_cast<float>(row)};
}

GameObject& Plate(engine::Scene& s, const std::string& name, GameObject& parent, Vec2 at,
                  Vec2 size, const char* caption, Color plate) {
  GameObject& o = scene_kit::Obj(s, name.c_str(), &parent);
  Rect(o, kTopLeft, kTopLeft, at, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = plate;
  img.sprite = "panel";
  scene_kit::Label(o, caption, size.y * 0.3f, kWhite, true);
  return o;
}

void Caption(engine::Scene& s, const std::string& name, GameObject& parent, Vec2 at,
             const char* text) {
  GameObject& o = scene_kit::Obj(s, name.c_str(), &parent);
  Rect(o, kTopLeft, kTopLeft, {at.x + 4, at.y}, {2 * kControlWidth + kControlGap, kCaptionHeight});
  scene_kit::Label(o, text, 32, kDim, false, engine::TextAlign::Left);
}

// The two controls of the choice in `slot`, under its caption.
Vec2 ControlAt(int slot, bool second) {
  const Vec2 at = Spot(slot);
  return {at.x + (second ? kControlWidth + kControlGap : 0), at.y + kCaptionHeight + 4};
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
  Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, {1360, 760});
  panel.AddComponent<engine::Image>().color = {15, 20, 30, 240};
  auto& ui = root.AddComponent<PlayerSettingsUI>();
  ui.Panel = &root;

  GameObject& title = scene_kit::Obj(s, "settings_title", &panel);
  Rect(title, kTop, kTop, {0, 16}, {700, 100});
  scene_kit::Label(title, "SETTINGS", 60, kGold, false);

  auto click = [clicks](bool back) {
    if (!clicks) return;
    if (back) clicks->BackPlay();
    else clicks->ChosePlay();
  };
  Plate(s, "settings_back", panel, {30, 16}, {260, kControlHeight}, "BACK", kButton)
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
    Caption(s, std::string("settings_") + r.name + "_caption", panel, Spot(i), r.caption);
    const auto choice = static_cast<PlayerSettingsUI::Choice>(i);
    for (bool second : {false, true}) {
      GameObject& o = Plate(s, second ? r.secondName : r.firstName, panel, ControlAt(i, second),
                            {kControlWidth, kControlHeight}, second ? r.second : r.first, kToggle);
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
  const int slot = PlayerSettingsUI::kChoices;
  Caption(s, "settings_save_caption", panel, Spot(slot), "BACKUP");
  for (bool importing : {false, true}) {
    Plate(s, importing ? "settings_import" : "settings_export", panel, ControlAt(slot, importing),
          {kControlWidth, kControlHeight}, importing ? "IMPORT" : "EXPORT", kButton)
        .AddComponent<engine::Button>()
        .onRelease.push_back([&ui, click, importing] {
          click(false);
          ui.Backup(importing);
        });
  }
  // Two lines: a refusal names the line of the file and what is wrong with it.
  GameObject& status = scene_kit::Obj(s, "settings_status", &panel);
  Rect(status, kTopLeft, kTopLeft, {50, kStatusTop}, {1260, kStatusHeight});
  ui.Status = &scene_kit::Label(status, "", 30, kWhite, false);
  GameObject& more = scene_kit::Obj(s, "settings_status_more", &panel);
  Rect(more, kTopLeft, kTopLeft, {50, kStatusTop + kStatusHeight}, {1260, kStatusHeight});
  ui.StatusMore = &scene_kit::Label(more, "", 30, kWhite, false);

  root.SetActive(false);
  return ui;
}
