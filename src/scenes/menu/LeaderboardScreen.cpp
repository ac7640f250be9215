// The LEADERBOARD panel: the board of the player's bike, 201 m or 402 m,
// its top ten in three columns, the player's place, RACE THE RECORD, NAME.
// Control names: "board_back", "board_near", "board_far", "board_race_record",
// "board_rename"; rows "board_rank<i>", "board_name<i>", "board_et<i>";
// "board_me", "board_status". The name's keys: "name_back", "name_ok",
// "name_key_<character>", "name_del"; "name_text", "name_status".
#include <string>

#include "menu/LeaderboardUI.h"
#include "menu/SoundOnClick.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {
namespace {

// The name's keys where the board stands: the name as typed between BACK and
// OK, four rows of ten keys a thumb wide, a line on what the server said.
void BuildNameKeys(MenuContext& c, GameObject& root, LeaderboardUI& ui, float thumb) {
  Scene& s = c.s;
  SoundOnClick& snd = c.snd;
  GameObject& keys = s.CreateObject("name_panel", &root);
  Rect(keys, kCentre, kCentre, {0, 0}, {1360, 800});
  keys.AddComponent<engine::Image>().color = {15, 20, 30, 240};
  ui.NamePanel = &keys;
  ButtonAt(s, "name_back", &keys, kTopLeft, {20, 15}, {260, thumb}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.CloseName();
  });
  ui.NameText = TextAt(s, "name_text", &keys, kTop, {0, 15}, {760, thumb}, "", 48, kGold)
                    .GetComponent<engine::Text>();
  ui.NameOk = &ButtonAt(s, "name_ok", &keys, kTopRight, {-20, 15}, {260, thumb}, "OK", [&ui, &snd] {
    snd.ChosePlay();
    ui.SubmitName();
  });
  constexpr int kPerRow = 10;
  constexpr float kGap = 8;
  const float left = (1360 - (kPerRow * thumb + (kPerRow - 1) * kGap)) / 2;
  const std::string chars = LeaderboardUI::kNameKeys;
  for (std::size_t i = 0; i <= chars.size(); ++i) {  // the last key erases
    const std::size_t row = i / kPerRow, column = i % kPerRow;
    const float x = left + static_cast<float>(column) * (thumb + kGap);
    const float y = 15 + thumb + 12 + static_cast<float>(row) * (thumb + kGap);
    const bool erase = i == chars.size();
    const std::string caption = erase ? "DEL" : std::string(1, chars[i]);
    const std::string name = erase ? "name_del" : "name_key_" + caption;
    ButtonAt(s, name.c_str(), &keys, kTopLeft, {x, y}, {thumb, thumb}, caption.c_str(),
             [&ui, &snd, erase, ch = erase ? '\0' : chars[i]] {
               snd.ChosePlay();
               if (erase) ui.Erase();
               else ui.Type(ch);
             });
  }
  GameObject& status = s.CreateObject("name_status", &keys);
  Rect(status, kTopLeft, kTopLeft, {60, 15 + thumb + 12 + 4 * (thumb + kGap) + 6}, {1240, 40});
  ui.NameStatus = &Label(status, "", 32, kDim, engine::TextAlign::Center);
  keys.SetActive(false);
}

}  // namespace

LeaderboardUI& BuildLeaderboardScreen(MenuContext& c, GameObject& parent) {
  Scene& s = c.s;
  SoundOnClick& snd = c.snd;
  GameObject& root = s.CreateObject("leaderboard", &parent);
  root.AddComponent<engine::RectTransform>().stretch = true;
  GameObject& panel = s.CreateObject("leaderboard_panel", &root);
  Rect(panel, kCentre, kCentre, {0, 0}, {1360, 800});  // where the settings stand
  panel.AddComponent<engine::Image>().color = {15, 20, 30, 240};
  auto& ui = root.AddComponent<LeaderboardUI>();
  ui.Panel = &root;
  ui.BoardPanel = &panel;

  // Controls of 124 units: a thumb's 44 CSS px on a phone 390 px high.
  constexpr float kThumb = 124;
  // The bike's name; the board's place in the menu says what it is.
  ui.Title = TextAt(s, "board_title", &panel, kTop, {-40, 15}, {560, kThumb}, "", 48, kGold)
                 .GetComponent<engine::Text>();
  ui.BikeName = [](int cls, int bike) { return scene_kit::BikeShowName(cls, bike); };
  ButtonAt(s, "board_back", &panel, kTopLeft, {20, 15}, {260, kThumb}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.Close();
  });
  for (bool far : {false, true}) {
    engine::Toggle& t = ToggleAt(s, far ? "board_far" : "board_near", &panel, kTopRight,
                                 {far ? -20.0f : -240.0f, 15}, {210, kThumb}, far ? "402 m" : "201 m");
    (far ? ui.Far : ui.Near) = &t;
    t.onValueChanged.push_back([&ui, &snd, far](bool on) {
      if (!on) return;
      snd.ChosePlay();
      ui.PickDistance(far);
    });
  }
  // Ten rows of 44 units under the header: place, name, time.
  for (int i = 0; i < LeaderboardUI::kRows; ++i) {
    const float y = 145 + 44.0f * static_cast<float>(i);
    const std::string n = std::to_string(i + 1);
    LeaderboardUI::Row& row = ui.Rows[static_cast<std::size_t>(i)];
    GameObject& rank = s.CreateObject("board_rank" + n, &panel);
    Rect(rank, kTopLeft, kTopLeft, {60, y}, {120, 40});
    row.rank = &Label(rank, "", 34, kDim, engine::TextAlign::Right);
    GameObject& name = s.CreateObject("board_name" + n, &panel);
    Rect(name, kTopLeft, kTopLeft, {220, y}, {760, 40});
    row.name = &Label(name, "", 34, kWhite, engine::TextAlign::Left);
    GameObject& et = s.CreateObject("board_et" + n, &panel);
    Rect(et, kTopLeft, kTopLeft, {1000, y}, {300, 40});
    row.et = &Label(et, "", 34, kWhite, engine::TextAlign::Right);
  }
  GameObject& me = s.CreateObject("board_me", &panel);
  Rect(me, kTopLeft, kTopLeft, {60, 585}, {1240, 40});
  ui.Me = &Label(me, "", 34, kGold, engine::TextAlign::Left);
  GameObject& status = s.CreateObject("board_status", &panel);
  Rect(status, kTopLeft, kTopLeft, {60, 627}, {1240, 36});
  ui.Status = &Label(status, "", 32, kDim, engine::TextAlign::Left);
  ui.RaceRecord = &ButtonAt(s, "board_race_record", &panel, kBottom, {0, -10}, {620, kThumb},
                            "RACE THE RECORD", [&ui, &snd] {
                              snd.StartRacePlay();
                              ui.RaceTheRecord();
                            });
  ui.Rename = &ButtonAt(s, "board_rename", &panel, kBottomLeft, {20, -10}, {260, kThumb}, "NAME",
                        [&ui, &snd] {
                          snd.ChosePlay();
                          ui.OpenName();
                        });
  BuildNameKeys(c, root, ui, kThumb);
  root.SetActive(false);
  return ui;
}

}  // namespace menu_kit
