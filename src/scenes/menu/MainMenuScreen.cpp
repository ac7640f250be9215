// The main menu: title, level, the player's turning bike, the column of
// buttons, the reset and quit questions, the how-to-play guide and the
// settings.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/input.h"
#include "engine/settings_store.h"
#include "race/LaunchCharge.h"
#include "menu/ChonHe.h"
#include "menu/LevelBoard.h"
#include "menu/LeaderboardUI.h"
#include "menu/PlayerSettingsUI.h"
#include "menu/SoundOnClick.h"
#include "menu/UIControllers.h"
#include "scenes/SettingsScreen.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {
namespace {

// The how-to-play cards over the main menu: NEXT walks through them, SKIP
// (or the last card's button) puts the menu back. Each card names the
// controls the player is using; the throttle card says how the player's own
// bike keeps its charge once the throttle is let go, and when to let go.
class GuideCards : public engine::Component {
 public:
  GameObject* Panel = nullptr;
  GameObject* MenuButtons = nullptr;  // hidden while the guide is up
  GameObject* Show = nullptr;         // the turning bike: likewise
  std::vector<GameObject*> Cards;
  engine::Text* NextCaption = nullptr;
  engine::Text* Counter = nullptr;
  struct ControlsLine {
    engine::Text* text = nullptr;
    std::array<const char*, 3> ways{};  // touch, keys, pad
  };
  std::vector<ControlsLine> Controls;
  engine::Text* BikeCharge = nullptr;  // "Your Open 1: full 1.2 s after you let go, ..."
  engine::Text* LetGo = nullptr;       // "Let go on lamp 3, the clutch at green."
  std::array<float, 3> LampLead{};     // lamps 3, 2, 1: seconds before green

  void Open() {
    if (MenuButtons) MenuButtons->SetActive(false);
    if (Show) Show->SetActive(false);
    if (Panel) Panel->SetActive(true);
    TellTheBike();
    ShowCard(0);
  }
  void Next() {
    if (shown_ + 1 < static_cast<int>(Cards.size()))
      ShowCard(shown_ + 1);
    else
      Close();
  }
  void Close() {
    if (Panel) Panel->SetActive(false);
    if (MenuButtons) MenuButtons->SetActive(true);
    if (Show) Show->SetActive(true);
  }
  int shown() const { return shown_; }
  // The lamp to let go of the throttle on, for charge held `fullFor` s after
  // it goes and revs down after `revsDown` s; 0 for a stab just before green.
  static int LetGoLamp(const std::array<float, 3>& lead, float fullFor, float revsDown) {
    for (int lamp = 3; lamp >= 1; --lamp) {
      const float t = lead[static_cast<std::size_t>(3 - lamp)];
      if (t <= fullFor && t >= revsDown) return lamp;  // full, and the revs have fallen
    }
    for (int lamp = 3; lamp >= 1; --lamp)
      if (lead[static_cast<std::size_t>(3 - lamp)] <= fullFor) return lamp;  // full at least
    return 0;
  }

  void Update() override {
    // The controls can change under an open guide (a pad plugged in).
    const auto way = static_cast<std::size_t>(input().controls());
    for (const ControlsLine& c : Controls)
      if (c.text && way < c.ways.size() && c.text->text != c.ways[way]) c.text->text = c.ways[way];
  }

 private:
  void TellTheBike() {
    const int he = store().GetInt(Keys::HePlayer);
    const char* key = Keys::XeDangChonOf(he);
    const DragBike bike = Pelnox::DownloadDragInformation(store());
    const launch_charge::AfterLetGo t = launch_charge::Timings(he, bike);
    char buf[96];
    if (BikeCharge) {
      const std::string name = scene_kit::BikeShowName(he, key ? store().GetInt(key) : 0);
      std::snprintf(buf, sizeof buf, "Your %s: full %.1f s after you let go, empty at %.1f s.",
                    name.empty() ? "bike" : name.c_str(), static_cast<double>(t.fullFor),
                    static_cast<double>(t.goneAfter));
      BikeCharge->text.assign(buf);
    }
    if (LetGo) {
      const int lamp = LetGoLamp(LampLead, t.fullFor, t.revsDownAfter);
      if (lamp > 0)
        std::snprintf(buf, sizeof buf, "So let go of THROTTLE on lamp %d, of CLUTCH at green.", lamp);
      else
        std::snprintf(buf, sizeof buf, "So stab THROTTLE just before green, then let CLUTCH go.");
      LetGo->text.assign(buf);
    }
  }
  void ShowCard(int i) {
    shown_ = i;
    for (size_t k = 0; k < Cards.size(); ++k) Cards[k]->SetActive(static_cast<int>(k) == i);
    const bool last = i + 1 == static_cast<int>(Cards.size());
    if (NextCaption) NextCaption->text = last ? "GOT IT" : "NEXT";
    if (Counter) Counter->text = std::to_string(i + 1) + " / " + std::to_string(Cards.size());
  }
  int shown_ = 0;
};

// A question over the main menu, on `panel` (hidden until its opener shows
// it, with the menu's buttons and its show hidden): "<prefix>_question",
// "<prefix>_yes" and "<prefix>_no", which closes it and puts them back.
void Question(Scene& s, SoundOnClick& snd, GameObject& panel, GameObject& menuButtons,
              GameObject& show, const std::string& prefix, const char* question, float font,
              const char* yes, std::function<void()> onYes, const char* no) {
  TextAt(s, (prefix + "_question").c_str(), &panel, kTop, {0, 40}, {820, 100}, question, font);
  ButtonAt(s, (prefix + "_yes").c_str(), &panel, kBottom, {-200, -40}, {340, 110}, yes,
           std::move(onYes));
  ButtonAt(s, (prefix + "_no").c_str(), &panel, kBottom, {200, -40}, {340, 110}, no,
           [&snd, &panel, &menuButtons, &show] {
             snd.BackPlay();
             panel.SetActive(false);
             menuButtons.SetActive(true);
             show.SetActive(true);
           });
  panel.SetActive(false);
}

}  // namespace

MainMenuParts BuildMainMenu(MenuContext& c, GameObject& canvas) {
  Scene& s = c.s;
  GameObject& mainMenu = Screen(s, "MainMenuUI", &canvas);
  // The title and the level go with the buttons while a question, the guide
  // or the settings stand in for them.
  GameObject& menuButtons = s.CreateObject("menu_buttons", &mainMenu);
  menuButtons.AddComponent<engine::RectTransform>().stretch = true;
  TextAt(s, "menu_title", &menuButtons, kTop, {0, 20}, {900, 110}, "DRAG BIKE", 96, kGold);
  // LEVEL and its number read as one: the caption ends where the number starts.
  GameObject& levelCaption =
      TextAt(s, "menu_level_caption", &menuButtons, kTopRight, {-150, 30}, {170, 80}, "LEVEL", 40,
             kDim);
  levelCaption.GetComponent<engine::Text>()->align = engine::TextAlign::Right;
  GameObject& menuLevel =
      TextAt(s, "menu_level", &menuButtons, kTopRight, {-24, 30}, {116, 80}, "", 60, kGold);
  menuLevel.GetComponent<engine::Text>()->align = engine::TextAlign::Left;
  menuLevel.AddComponent<LevelBoard>().LevelText = &menuLevel;

  // The player's bike, ridden by the player's rider, turning on the right:
  // the hero of the screen. Its name stands above it, clear of the floor's
  // reflection.
  GameObject& menuShowBase = s.CreateObject("ShowXeMainMenu", &mainMenu);
  TextAt(s, "menu_bike_caption", &menuButtons, kTopRight, {-40, 140}, {560, 44}, "YOUR BIKE", 32,
         kDim);
  auto* menuBikeName =
      TextAt(s, "menu_bike_name", &menuButtons, kTopRight, {-40, 184}, {560, 64}, "", 48)
          .GetComponent<engine::Text>();
  auto& menuShow =
      BikeShow<ChonHe>(s, "ShowXeMainMenuTurn", &menuShowBase, c.d.menuShowAt, false, menuBikeName);
  menuShow.gameObject().AddComponent<Turntable>().DegreesPerSecond = c.d.menuShowTurn;
  RiderShow(s, menuShow.gameObject(), false, c.d);

  GameObject& resetConfirm = s.CreateObject("reset_confirm", &mainMenu);
  Rect(resetConfirm, kCentre, kCentre, {0, 0}, {1100, 460});
  resetConfirm.AddComponent<engine::Image>().color = kPanel;
  GameObject& quitConfirm = s.CreateObject("quit_confirm", &mainMenu);
  Rect(quitConfirm, kCentre, kCentre, {0, 0}, {900, 460});
  quitConfirm.AddComponent<engine::Image>().color = kPanel;
  GameObject& guidePanel = s.CreateObject("guide", &mainMenu);
  Rect(guidePanel, kCentre, kCentre, {0, 0}, {1240, 740});
  guidePanel.AddComponent<engine::Image>().color = {15, 20, 30, 240};
  return {mainMenu, menuButtons, menuShowBase, resetConfirm, quitConfirm, guidePanel};
}

void BuildMainMenuButtons(MenuContext& c, const MainMenuParts& menu, const MainMenuOpeners& open) {
  Scene& s = c.s;
  const MenuData& d = c.d;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  GameObject& menuButtons = menu.buttons;
  GameObject& resetConfirm = menu.resetConfirm;
  GameObject& quitConfirm = menu.quitConfirm;
  GameObject& guidePanel = menu.guidePanel;
  GameObject& show = menu.showBase;  // the parts themselves go when the builder returns

  // On the left, clear of the turning show: RACE across the top, then four
  // rows of two, each control a thumb's size on a phone (96 units: 44 CSS px
  // on a phone 375 px high), between the title and RESET.
  constexpr float kLeftX = 40, kColumn = 340, kGap = 16, kRow = 96, kRowGap = 8, kTopY = 150;
  auto place = [&](const char* name, const char* caption, int slot, std::function<void()> f) {
    // Slot 0 is RACE, two columns wide; then left, right, left, right...
    const bool wide = slot == 0;
    const int cell = slot - 1, column = cell % 2, row = cell / 2;
    const float x = wide ? kLeftX : kLeftX + static_cast<float>(column) * (kColumn + kGap);
    const float y = wide ? kTopY : kTopY + 116 + kGap + static_cast<float>(row) * (kRow + kRowGap);
    ButtonAt(s, name, &menuButtons, kTopLeft, {x, y},
             {wide ? 2 * kColumn + kGap : kColumn, wide ? 116 : kRow}, caption, [&snd, f] {
               snd.MainmenuPlay();
               f();
             });
  };
  place("btn_race", "RACE", 0, open.race);
  place("btn_championship", "CHAMPIONSHIP", 1, [&ui] { ui.ChampionRaceON(); });
  place("btn_garage", "GARAGE", 2, open.garage);
  place("btn_rider", "RIDER", 3, [&ui] { ui.ChangeCharacterON(); });
  place("btn_tuning", "TUNING", 4, open.tuning);
  // Apart from SETTINGS, in the corner, and marked as the one that erases.
  engine::Button& reset = ButtonAt(s, "btn_reset", &menuButtons, kBottomLeft, {40, -24}, {400, 100},
                                   "RESET PROGRESS", [&snd, &resetConfirm, &menuButtons, &show] {
                                     snd.MainmenuPlay();
                                     menuButtons.SetActive(false);
                                     show.SetActive(false);
                                     resetConfirm.SetActive(true);
                                   });
  reset.gameObject().GetComponent<engine::Image>()->color = kAlert;
  reset.gameObject().GetComponent<engine::Text>()->fontSize = 32;
  // The slider's handle overhangs its bar: keep it clear of the edge.
  scene_kit::SoundControls(s, &menuButtons, kBottomRight, kBottomRight, {-70, -24});
  // What the erase takes and what it leaves: the game's keys go, the window's
  // own preferences (units, controls, ghost, sound) and the bests stay.
  Question(
      s, snd, resetConfirm, menuButtons, show, "reset", "ERASE ALL PROGRESS?", 52, "ERASE",
      [&ui, &snd, &s] {
        snd.UsePlay();
        ui.CleanAllKey();
        s.game().LoadScene("MenuGame");  // every screen starts again from the fresh store
      },
      "KEEP");
  TextAt(s, "reset_erases", &resetConfirm, kTop, {0, 150}, {1040, 44},
         "Your level, bikes, riders, tuning and race choices start again.", 30, kDim);
  TextAt(s, "reset_keeps", &resetConfirm, kTop, {0, 196}, {1040, 44},
         "Units, controls, ghost, sound and best times are kept.", 30, kDim);
  if (GameObject* yes = s.Find("reset_yes")) yes->GetComponent<engine::Image>()->color = kAlert;

  // How to play: three cards; the front end opens them on the first start.
  auto& guide = guidePanel.AddComponent<GuideCards>();
  guide.Panel = &guidePanel;
  guide.MenuButtons = &menuButtons;
  guide.Show = &menu.showBase;
  guide.LampLead = d.lampLead;
  for (size_t i = 0; i < d.guide.size(); ++i) {
    GameObject& card = s.CreateObject("guide_card" + std::to_string(i + 1), &guidePanel);
    card.AddComponent<engine::RectTransform>().stretch = true;
    TextAt(s, "guide_title", &card, kTop, {0, 28}, {1100, 80}, d.guide[i].title, 56, kGold);
    float y = 116;
    for (const char* line : d.guide[i].lines) {
      if (!*line) continue;  // the throttle card's own lines come below
      TextAt(s, "guide_line", &card, kTop, {0, y}, {1100, 56}, line, 38);
      y += 58;
    }
    if (i == 1) {
      // The tree's last lamps, each with its time before green; the charge
      // drains from the moment the throttle is let go.
      const float lampY = y + 8;
      for (std::size_t l = 0; l < d.treeLamps.size(); ++l) {
        const float x = -330.0f + 220.0f * static_cast<float>(l);
        const bool go = l + 1 == d.treeLamps.size();
        GameObject& lamp = s.CreateObject("guide_lamp", &card);
        Rect(lamp, kTop, kTop, {x, lampY}, {72, 72});
        auto& img = lamp.AddComponent<engine::Image>();
        img.sprite = "round";
        img.color = go ? engine::Color{40, 255, 60, 255} : engine::Color{255, 190, 0, 255};
        Label(lamp, d.treeLamps[l], 34, {20, 20, 30, 255}).bold = true;
        char when[16];
        std::snprintf(when, sizeof when, "%.2f s", go ? 0.0 : static_cast<double>(d.lampLead[l]));
        TextAt(s, "guide_lamp_time", &card, kTop, {x, lampY + 76}, {200, 40}, go ? "green" : when,
               30, kDim);
      }
      y = lampY + 124;
      // Written as the guide opens: their room is made here.
      guide.BikeCharge =
          TextAt(s, "guide_charge", &card, kTop, {0, y}, {1100, 56}, "", 36).GetComponent<engine::Text>();
      y += 58;
      guide.LetGo =
          TextAt(s, "guide_let_go", &card, kTop, {0, y}, {1100, 56}, "", 36, kGold)
              .GetComponent<engine::Text>();
      y += 58;
      guide.BikeCharge->text.reserve(96);
      guide.LetGo->text.reserve(96);
    }
    GameObject& ways = TextAt(s, "guide_controls", &card, kTop, {0, y + 6}, {1100, 52}, "", 34, kDim);
    ways.GetComponent<engine::Text>()->text.reserve(48);  // named as the guide opens
    guide.Controls.push_back({ways.GetComponent<engine::Text>(), d.guide[i].controls});
    guide.Cards.push_back(&card);
  }
  guide.Counter =
      TextAt(s, "guide_counter", &guidePanel, kBottom, {0, -60}, {200, 60}, "", 36, kDim)
          .GetComponent<engine::Text>();
  ButtonAt(s, "guide_skip", &guidePanel, kBottomLeft, {40, -40}, {300, 100}, "SKIP",
           [&snd, &guide] {
             snd.BackPlay();
             guide.Close();
           });
  guide.NextCaption =
      ButtonAt(s, "guide_next", &guidePanel, kBottomRight, {-40, -40}, {300, 100}, "NEXT",
               [&snd, &guide] {
                 snd.ChosePlay();
                 guide.Next();
               })
          .gameObject()
          .GetComponent<engine::Text>();
  guidePanel.SetActive(false);
  place("btn_guide", "HOW TO PLAY", 5, [&guide] { guide.Open(); });

  // The player's settings stand in for the menu's buttons, as the guide does;
  // after an import has reloaded the menu they are open on its answer.
  auto& settings = BuildSettingsScreen(s, menu.root, {0, 0}, false, &snd);
  settings.Covers = {&menuButtons, &menu.showBase};
  settings.ReopenAfterImport();
  place("btn_settings", "SETTINGS", 6, [&settings] { settings.Open(); });
  // The online board of the chosen bike, and its record to race.
  auto& board = BuildLeaderboardScreen(c, menu.root);
  board.Covers = {&menuButtons, &menu.showBase};
  place("btn_leaderboard", "LEADERBOARD", 7, [&board] { board.Open(); });

  // Desktop only: a window can close itself, a browser page cannot.
  if (s.game().canQuit()) {
    // Where BACK stands on the other screens.
    ButtonAt(s, "btn_quit", &menuButtons, kTopLeft, {40, 24}, {240, 100}, "QUIT",
             [&snd, &quitConfirm, &menuButtons, &show] {
               snd.MainmenuPlay();
               menuButtons.SetActive(false);
               show.SetActive(false);
               quitConfirm.SetActive(true);
             });
    Question(
        s, snd, quitConfirm, menuButtons, show, "quit", "QUIT DRAG BIKE?", 52, "QUIT",
        [&s] { s.game().RequestQuit(); }, "STAY");
  }
  quitConfirm.SetActive(false);
}

}  // namespace menu_kit
