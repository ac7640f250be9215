/*
 * Builds the settings screen as a tree of objects under a given parent and ties its buttons and
 * toggles to the PlayerSettingsUI component on the tree's root. Rows are laid out by slot number:
 * the number of slots picks one of two grids, and the helpers turn a slot into positions inside
 * the panel. The component receives pointers to the toggles and status labels, while the press
 * handlers play a click and pass the choice back to it. The tree is left inactive, so the caller
 * gets a screen that is complete but not showing.
 */
#include "scenes/SettingsScreen.h"

#include <string>

#include "engine/game.h"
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

// Two columns of choices, each a caption over its controls. Three rows down
// the panel fits a phone's 800 reference units with a row to spare; four (the
// browser's QUALITY too) stand closer, their controls still 96 units across
// (44 CSS px on the smallest phone).
struct Grid {
  float rowStep, captionHeight, captionGap, controlHeight, statusTop;
};
// Row step must cover caption, gap and control: 40 + 4 + 100 = 144 of 166, and 36 + 2 + 96 = 134
// of 136. With four rows the last controls end at 124 + 3 * 136 + 134 = 666, the status starts at
// 668, and its second line ends at 756 in a panel 760 high, so there is almost no room to grow.
constexpr Grid kThreeRows{166, 40, 4, 100, 624}, kFourRows{136, 36, 2, 96, 668};
constexpr float kRowTop = 124;
// The second column starts at 700 and its two controls end at 700 + 300 + 20 + 300 = 1320, which
// leaves the same 40 margin on the right of the 1360 panel as on the left.
constexpr float kColumnX = 40, kColumnStep = 660, kControlWidth = 300, kControlGap = 20;
constexpr float kStatusHeight = 44;

// Slots fill left to right, then down, measured from the panel's top left corner. Slot 5 on the
// three-row grid is column 1, row 2, so {700, 456}.
Vec2 Spot(const Grid& g, int slot) {
  const int column = slot % 2, row = slot / 2;
  return {kColumnX + kColumnStep * static_cast<float>(column),
          kRowTop + g.rowStep * static_cast<float>(row)};
}

GameObject& Plate(engine::Scene& s, const std::string& name, GameObject& parent, Vec2 at,
                  Vec2 size, const char* caption, Color plate) {
  GameObject& o = scene_kit::Obj(s, name.c_str(), &parent);
  Rect(o, kTopLeft, kTopLeft, at, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = plate;
  img.sprite = "panel";
  // The lettering scales with the plate: 30 on a control 100 high, 28.8 on one of 96.
  scene_kit::Label(o, caption, size.y * 0.3f, kWhite, true);
  return o;
}

void Caption(engine::Scene& s, const std::string& name, GameObject& parent, const Grid& g,
             int slot, const char* text) {
  GameObject& o = scene_kit::Obj(s, name.c_str(), &parent);
  const Vec2 at = Spot(g, slot);
  Rect(o, kTopLeft, kTopLeft, {at.x + 4, at.y}, {2 * kControlWidth + kControlGap, g.captionHeight});
  scene_kit::Label(o, text, 32, kDim, false, engine::TextAlign::Left);
}

// The two controls of the choice in `slot`, under its caption.
Vec2 ControlAt(const Grid& g, int slot, bool second) {
  const Vec2 at = Spot(g, slot);
  // On the three-row grid, the second control of slot 0 lands at {40 + 320, 124 + 44} = {360,
  // 168}.
  return {at.x + (second ? kControlWidth + kControlGap : 0), at.y + g.captionHeight + g.captionGap};
}

}  // namespace

// `offset` moves only the panel, not the shade. `clicks` may be null, which makes the screen
// silent; otherwise the handlers keep the pointer, so it must outlive them.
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
  // The root, not settings_panel, so that what is done to it takes in the shade as well.
  ui.Panel = &root;

  GameObject& title = scene_kit::Obj(s, "settings_title", &panel);
  Rect(title, kTop, kTop, {0, 16}, {700, 100});
  scene_kit::Label(title, "SETTINGS", 60, kGold, false);

  // Handlers run long after this function returns, so each takes its own copy of this lambda, and
  // the lambda holds the pointer by value.
  auto click = [clicks](bool back) {
    if (!clicks) return;
    if (back) clicks->BackPlay();
    else clicks->ChosePlay();
  };
  // The header sits above the grid and keeps its height in both layouts: it ends at 16 + 100 =
  // 116, just before the first row at 124.
  Plate(s, "settings_back", panel, {30, 16}, {260, kThreeRows.controlHeight}, "BACK", kButton)
      .AddComponent<engine::Button>()
      .onRelease.push_back([&ui, click] {
        click(true);
        ui.Close();
      });

  // The choices, BACKUP and, where the canvas can follow it, QUALITY.
  const bool quality = s.game().qualityChoice();
  const int slots = PlayerSettingsUI::kChoices + 1 + (quality ? 1 : 0);
  // Rounds up to whole rows. Five choices and BACKUP make 6 slots and 3 rows; QUALITY makes 7
  // slots, hence 4 rows and the tighter grid.
  const Grid& g = (slots + 1) / 2 > 3 ? kFourRows : kThreeRows;
  struct Row {
    const char* name;
    const char* caption;
    const char* first;
    const char* second;
    const char* firstName;
    const char* secondName;
  };
  // The order must follow PlayerSettingsUI::Choice, since the row index is cast to it below. A new
  // choice needs its row here, or its texts stay null.
  const Row rows[PlayerSettingsUI::kChoices] = {
      {"speed", "SPEED", "KM/H", "MPH", "settings_kmh", "settings_mph"},
      {"distance", "DISTANCE", "METRES", "FEET", "settings_metres", "settings_feet"},
      {"hand", "RACE CONTROLS", "RIGHT-HANDED", "LEFT-HANDED", "settings_right", "settings_left"},
      {"ghost", "GHOST", "ON", "OFF", "settings_ghost_on", "settings_ghost_off"},
      {"online", "ONLINE", "ON", "OFF", "settings_online_on", "settings_online_off"},
  };
  for (int i = 0; i < PlayerSettingsUI::kChoices; ++i) {
    const Row& r = rows[i];
    Caption(s, std::string("settings_") + r.name + "_caption", panel, g, i, r.caption);
    const auto choice = static_cast<PlayerSettingsUI::Choice>(i);
    for (bool second : {false, true}) {
      GameObject& o = Plate(s, second ? r.secondName : r.firstName, panel, ControlAt(g, i, second),
                            {kControlWidth, g.controlHeight}, second ? r.second : r.first, kToggle);
      auto& t = o.AddComponent<engine::Toggle>();
      (second ? ui.Second : ui.First)[static_cast<size_t>(i)] = &t;
      t.onValueChanged.push_back([&ui, click, choice, second](bool on) {
        // A toggle also reports being switched off; only the one switched on counts as a pick, so
        // a change makes one click and one call.
        if (!on) return;
        click(false);
        ui.Pick(choice, second);
      });
    }
  }

  // Backup: the front end writes or reads the whole store; its answer shows below.
  const int slot = PlayerSettingsUI::kChoices;
  Caption(s, "settings_save_caption", panel, g, slot, "BACKUP");
  for (bool importing : {false, true}) {
    Plate(s, importing ? "settings_import" : "settings_export", panel, ControlAt(g, slot, importing),
          {kControlWidth, g.controlHeight}, importing ? "IMPORT" : "EXPORT", kButton)
        .AddComponent<engine::Button>()
        .onRelease.push_back([&ui, click, importing] {
          click(false);
          ui.Backup(importing);
        });
  }
  // Where the canvas can hold fewer pixels (the browser): a slow phone asks for fewer.
  if (quality) {
    const int at = slot + 1;
    Caption(s, "settings_quality_caption", panel, g, at, "QUALITY");
    struct Way {
      engine::RenderQuality quality;
      const char* name;
      const char* label;
    };
    constexpr Way kWays[] = {{engine::RenderQuality::kAuto, "settings_quality_auto", "AUTO"},
                             {engine::RenderQuality::kSharp, "settings_quality_sharp", "SHARP"},
                             {engine::RenderQuality::kFast, "settings_quality_fast", "FAST"}};
    // Three controls share the width of two: (600 - 20) / 3 is about 193.3, and three of those
    // with two gaps of 20 come to 620 again.
    constexpr float kWidth = (2 * kControlWidth - kControlGap) / 3;
    // The loop is bounded by the component's array, so kWays needs at least as many entries.
    for (std::size_t i = 0; i < ui.Quality.size(); ++i) {
      const Way& w = kWays[i];
      Vec2 where = ControlAt(g, at, false);
      where.x += static_cast<float>(i) * (kWidth + kControlGap);
      auto& t = Plate(s, w.name, panel, where, {kWidth, g.controlHeight}, w.label, kToggle)
                    .AddComponent<engine::Toggle>();
      ui.Quality[i] = &t;
      // The quality is copied into the handler because `w` refers to a local table that is gone by
      // the time of a press.
      t.onValueChanged.push_back([&ui, click, q = w.quality](bool on) {
        if (!on) return;
        click(false);
        ui.PickQuality(q);
      });
    }
  }
  // Two lines: a refusal names the line of the file and what is wrong with it.
  GameObject& status = scene_kit::Obj(s, "settings_status", &panel);
  Rect(status, kTopLeft, kTopLeft, {50, g.statusTop}, {1260, kStatusHeight});
  ui.Status = &scene_kit::Label(status, "", 30, kWhite, false);
  GameObject& more = scene_kit::Obj(s, "settings_status_more", &panel);
  Rect(more, kTopLeft, kTopLeft, {50, g.statusTop + kStatusHeight}, {1260, kStatusHeight});
  ui.StatusMore = &scene_kit::Label(more, "", 30, kWhite, false);

  root.SetActive(false);
  return ui;
}
