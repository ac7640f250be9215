/*
 * Builds the time slip and shift chart under the result menu and hands their parts to a
 * TimeSlipPanel component. This code settles the tree, names, colours and starting visibility;
 * many boxes get a placeholder size of 10 x 10 and empty text, because the panel places them
 * later. The table, chart and record notice hang under one content object, while the toggle button
 * sits beside it. AddTimeSlipNote is a separate, later step that finds the panel through the
 * scene, so it does its work only after AddTimeSlipPanel has run.
 */
#include "scenes/TimeSlipUI.h"

#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "presentation/TimeSlipPanel.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"
#include "scenes/SceneKit.h"

namespace {

using engine::Color;
using engine::GameObject;
using scene_kit::Obj;
using scene_kit::Rect;

// The slip's looks and its toggle under the result's buttons; the panel
// places the rest once it knows the race (TimeSlipPanel::Layout).
struct SlipNumbers {
  float width = 1400;
  // Beside the result's MENU control, along the bottom.
  float toggleW = 360, toggleH = 100, toggleBottom = 14, toggleX = 390;
  Color plate{10, 14, 24, 170};
  Color gauge{40, 48, 66, 255};
  Color window{0, 253, 221, 150};  // the PERFECT part of the gauge
  Color gold{255, 215, 40, 255};
  Color caption{180, 190, 210, 255};
  Color button{40, 48, 66, 230};
};
constexpr SlipNumbers kSlip{};

engine::Text& Label(GameObject& o, const char* text, float size, Color c) {
  auto& t = scene_kit::Label(o, text, size, c, true);
  return t;
}

// Anchor and pivot are both the parent's top left corner, so x and y are the distance from there
// to the box's own top left corner.
GameObject& Box(engine::Scene& s, const char* name, GameObject* parent, float x, float y, float w,
                float h) {
  GameObject& o = Obj(s, name, parent);
  Rect(o, {0, 0}, {0, 0}, {x, y}, {w, h});
  return o;
}

engine::Image& Plate(GameObject& o, Color c, const char* sprite = "panel") {
  auto& img = o.AddComponent<engine::Image>();
  img.color = c;
  img.sprite = sprite;
  return img;
}

}  // namespace

void AddTimeSlipPanel(engine::Scene& scene, GameObject& menu, GameConTroller& gct) {
  const SlipNumbers& d = kSlip;
  GameObject& holder = Obj(scene, "TimeSlipPanel", &menu);
  holder.AddComponent<engine::RectTransform>().stretch = true;
  auto& panel = holder.AddComponent<TimeSlipPanel>();
  // Looked up on the controller's own object, so the TimeSlip must have been added there before
  // this call.
  panel.slip = gct.gameObject().GetComponent<TimeSlip>();

  // The toggle is a child of the holder and not of this object, so hiding the content does not
  // take away the button that brings it back.
  GameObject& content = Obj(scene, "SlipContent", &holder);
  content.AddComponent<engine::RectTransform>().stretch = true;
  panel.Content = &content;

  GameObject& table = Obj(scene, "SlipTable", &content);
  Rect(table, {0.5f, 0}, {0.5f, 0}, {0, 0}, {d.width, 170});
  Plate(table, d.plate);
  panel.Table = &table;
  // The position in this list is the column index used for headers and cells alike, with the
  // reaction first. If kColumns grows, each entry without a name here would be a null pointer.
  const char* headerNames[TimeSlipPanel::kColumns] = {
      "SlipHead_rt", "SlipHead_60", "SlipHead_330", "SlipHead_eighth",
      "SlipHead_eighth_trap", "SlipHead_1000", "SlipHead_quarter", "SlipHead_quarter_trap"};
  const char* rowNames[TimeSlipPanel::kRows] = {"SlipYou", "SlipOpponent", "SlipBest"};
  for (std::size_t c = 0; c < TimeSlipPanel::kColumns; ++c) {
    GameObject& h = Box(scene, headerNames[c], &table, 0, 0, 10, 10);
    panel.headers[c] = {&h, &Label(h, "", 22, d.caption)};
  }
  for (std::size_t r = 0; r < TimeSlipPanel::kRows; ++r) {
    const std::string row = rowNames[r];
    GameObject& cap = Box(scene, (row + "_caption").c_str(), &table, 0, 0, 10, 10);
    auto& capText = Label(cap, "", 24, d.caption);
    capText.align = engine::TextAlign::Left;
    panel.rowCaptions[r] = {&cap, &capText};
    for (std::size_t c = 0; c < TimeSlipPanel::kColumns; ++c) {
      GameObject& cell = Box(scene, (row + "_" + std::to_string(c)).c_str(), &table, 0, 0, 10, 10);
      panel.cells[r][c] = {&cell, &Label(cell, "", 30, {255, 255, 255, 255})};
    }
    // Only the first two rows, the player and the opponent, get a light; the best row has none.
    // The light hangs on the row's first cell, so this has to come after the loop that fills the
    // cells.
    if (r < 2) {
      // The red light of a jumped start, at the left of the reaction.
      GameObject& light = Obj(scene, (row + "_red_light").c_str(), panel.cells[r][0].object);
      // Tied to the middle of the cell's left edge, so it keeps its place when the panel resizes
      // the cell.
      Rect(light, {0, 0.5f}, {0, 0.5f}, {6, 0}, {18, 18});
      Plate(light, {255, 40, 30, 255}, "round");
      light.SetActive(false);
      panel.redLights[r] = &light;
    }
  }

  // The shift chart: the launch, then each shift against the PERFECT window.
  GameObject& chart = Obj(scene, "ShiftChart", &content);
  Rect(chart, {0.5f, 0}, {0.5f, 0}, {0, 0}, {d.width, 124});
  Plate(chart, d.plate);
  panel.Chart = &chart;
  const char* launchNames[3] = {"ShiftChartLaunch", "ShiftChartRevs", "ShiftChartCharge"};
  for (std::size_t i = 0; i < 3; ++i) {
    GameObject& o = Box(scene, launchNames[i], &chart, 0, 0, 10, 10);
    Label(o, "", 26, i == 0 ? d.caption : Color{255, 255, 255, 255}).align =
        engine::TextAlign::Left;
    panel.launch[i] = &o;
  }
  // Names count from 1 while the array counts from 0: chart[0] is "ShiftChart_1", with parts such
  // as "ShiftChart_1_gears".
  for (std::size_t i = 0; i < TimeSlipPanel::kChartCells; ++i) {
    const std::string name = "ShiftChart_" + std::to_string(i + 1);
    GameObject& cell = Box(scene, name.c_str(), &chart, 0, 0, 10, 10);
    GameObject& gears = Box(scene, (name + "_gears").c_str(), &cell, 0, 0, 10, 10);
    Label(gears, "", 24, d.caption);
    GameObject& verdict = Box(scene, (name + "_verdict").c_str(), &cell, 0, 0, 10, 10);
    Label(verdict, "", 24, {255, 255, 255, 255});
    GameObject& gauge = Box(scene, (name + "_gauge").c_str(), &cell, 0, 0, 10, 10);
    Plate(gauge, d.gauge, "bar");
    GameObject& window = Box(scene, (name + "_window").c_str(), &gauge, 0, 0, 10, 10);
    Plate(window, d.window, "");
    GameObject& marker = Obj(scene, (name + "_marker").c_str(), &gauge);
    // Anchored at the gauge's left edge but pivoted on its own centre, so the x offset is where
    // the middle of the dot falls along the gauge.
    Rect(marker, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {26, 26});
    Plate(marker, {255, 255, 255, 255}, "round");
    // Filled by position, so the order must follow the members of the panel's chart entry. Window
    // and marker are children of the gauge and the rest are children of the cell, so hiding the
    // cell hides them all.
    panel.chart[i] = {&cell, &gears, &verdict, &gauge, &window, &marker};
    cell.SetActive(false);
  }

  GameObject& best = Obj(scene, "SlipNewBest", &content);
  Rect(best, {0.5f, 0}, {0.5f, 0}, {0, 0}, {10, 10});
  Label(best, "NEW BEST", 64, d.gold);
  best.SetActive(false);
  panel.NewBest = &best;
  // Found by name, so "GhostGap" must already be in the scene when this runs.
  panel.TopTaken = scene.Find("GhostGap");

  // Opens and closes the slip; the result's own controls stay as they are.
  GameObject& toggle = Obj(scene, "slip_toggle", &holder);
  // The negative offset lifts the button 14 units off the bottom edge. Centred 390 right of the
  // middle and 360 wide, it spans 210 to 570.
  Rect(toggle, {0.5f, 1}, {0.5f, 1}, {d.toggleX, -d.toggleBottom}, {d.toggleW, d.toggleH});
  Plate(toggle, d.button);
  panel.ToggleCaption = &Label(toggle, "HIDE SLIP", d.toggleH * 0.3f, {255, 255, 255, 255});
  // The capture refers to the component itself, not to a local of this function, so the button can
  // call it after the build has returned.
  toggle.AddComponent<engine::Button>().onRelease.push_back([&panel] { panel.Toggle(); });
}

// Does nothing when the scene has no panel or the panel has no content, so a call made too early
// leaves the slip without its note.
void AddTimeSlipNote(engine::Scene& scene) {
  auto* panel = scene.FindComponent<TimeSlipPanel>();
  if (!panel || !panel->Content) return;
  // Under the table, over the width of the screen's least layout.
  GameObject& note = Obj(scene, "SlipNote", panel->Content);
  Rect(note, {0.5f, 0}, {0.5f, 0}, {0, 580}, {1400, 40});
  // Room for 96 characters is set aside now, so later texts up to that length need not allocate.
  Label(note, "", 26, kSlip.caption).text.reserve(96);  // written mid-race
  panel->Note = &note;
}

