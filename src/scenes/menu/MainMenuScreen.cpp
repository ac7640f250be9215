// The main menu: title, level, the player's turning bike, the column of
// buttons, the reset and quit questions, the how-to-play guide and the
// settings.
#include <string>
#include <utility>
#include <vector>

#include "engine/game.h"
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
// (or the last card's button) puts the menu back.
class GuideCards : public engine::Component {
 public:
  GameObject* Panel = nullptr;
  GameObject* MenuButtons = nullptr;  // hidden while the guide is up
  std::vector<GameObject*> Cards;
  engine::Text* NextCaption = nullptr;
  engine::Text* Counter = nullptr;

  void Open() {
    if (MenuButtons) MenuButtons->SetActive(false);
    if (Panel) Panel->SetActive(true);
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
  }
  int shown() const { return shown_; }

 private:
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
// it): "<prefix>_question", "<prefix>_yes" and "<prefix>_no", which closes it
// and puts the menu's buttons back.
void Question(Scene& s, SoundOnClick& snd, GameObject& panel, GameObject& menuButtons,
              const std::string& prefix, const char* question, float font, const char* yes,
              std::function<void()> onYes, const char* no) {
  TextAt(s, (prefix + "_question").c_str(), &panel, kTop, {0, 50}, {820, 140}, question, font);
  ButtonAt(s, (prefix + "_yes").c_str(), &panel, kBottom, {-200, -50}, {340, 110}, yes,
           std::move(onYes));
  ButtonAt(s, (prefix + "_no").c_str(), &panel, kBottom, {200, -50}, {340, 110}, no,
           [&snd, &panel, &menuButtons] {
             snd.BackPlay();
             panel.SetActive(false);
             menuButtons.SetActive(true);
           });
  panel.SetActive(false);
}

}  // namespace

MainMenuParts BuildMainMenu(MenuContext& c, GameObject& canvas) {
  Scene& s = c.s;
  GameObject& mainMenu = Screen(s, "MainMenuUI", &canvas);
  TextAt(s, "menu_title", &mainMenu, kTop, {0, 60}, {1000, 140}, "DRAG BIKE", 110, kGold);
  TextAt(s, "menu_level_caption", &mainMenu, kTopRight, {-200, 40}, {200, 70}, "LEVEL", 44, kDim);
  GameObject& menuLevel =
      TextAt(s, "menu_level", &mainMenu, kTopRight, {-40, 40}, {150, 70}, "", 56, kGold);
  menuLevel.AddComponent<LevelBoard>().LevelText = &menuLevel;

  GameObject& menuButtons = s.CreateObject("menu_buttons", &mainMenu);
  menuButtons.AddComponent<engine::RectTransform>().stretch = true;
  // The player's bike, ridden by the player's rider, turning beside the
  // buttons; its name goes with the buttons when a question or the guide is up.
  GameObject& menuShowBase = s.CreateObject("ShowXeMainMenu", &mainMenu);
  auto* menuBikeName =
      TextAt(s, "menu_bike_name", &menuButtons, kCentre, {300, 315}, {640, 70}, "", 52)
          .GetComponent<engine::Text>();
  TextAt(s, "menu_bike_caption", &menuButtons, kCentre, {300, 260}, {640, 50}, "YOUR BIKE", 36,
         kDim);
  auto& menuShow =
      BikeShow<ChonHe>(s, "ShowXeMainMenuTurn", &menuShowBase, c.d.menuShowAt, false, menuBikeName);
  menuShow.gameObject().AddComponent<Turntable>().DegreesPerSecond = c.d.menuShowTurn;
  RiderShow(s, menuShow.gameObject(), false, c.d);

  GameObject& resetConfirm = s.CreateObject("reset_confirm", &mainMenu);
  Rect(resetConfirm, kCentre, kCentre, {0, 0}, {900, 420});
  resetConfirm.AddComponent<engine::Image>().color = kPanel;
  GameObject& quitConfirm = s.CreateObject("quit_confirm", &mainMenu);
  Rect(quitConfirm, kCentre, kCentre, {0, 0}, {900, 420});
  quitConfirm.AddComponent<engine::Image>().color = kPanel;
  GameObject& guidePanel = s.CreateObject("guide", &mainMenu);
  Rect(guidePanel, kCentre, kCentre, {0, 40}, {1200, 640});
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

  // A column of eight on the left, clear of the turning show, between the title and RESET.
  auto Row = [](int i) { return 95.0f * static_cast<float>(i) - 298; };
  auto menuButton = [&](const char* name, const char* caption, float y, std::function<void()> f) {
    ButtonAt(s, name, &menuButtons, kLeft, {60, y}, {520, 84}, caption, [&snd, f] {
      snd.MainmenuPlay();
      f();
    });
  };
  menuButton("btn_race", "RACE", Row(0), open.race);
  menuButton("btn_championship", "CHAMPIONSHIP", Row(1), [&ui] { ui.ChampionRaceON(); });
  menuButton("btn_garage", "GARAGE", Row(2), open.garage);
  menuButton("btn_rider", "RIDER", Row(3), [&ui] { ui.ChangeCharacterON(); });
  menuButton("btn_tuning", "TUNING", Row(4), open.tuning);
  ButtonAt(s, "btn_reset", &menuButtons, kBottomLeft, {40, -40}, {420, 80}, "RESET PROGRESS",
           [&snd, &resetConfirm, &menuButtons] {
             snd.MainmenuPlay();
             menuButtons.SetActive(false);
             resetConfirm.SetActive(true);
           });
  // The slider's handle overhangs its bar: keep it clear of the edge.
  scene_kit::SoundControls(s, &menuButtons, kBottomRight, kBottomRight, {-70, -40});
  Question(
      s, snd, resetConfirm, menuButtons, "reset", "ERASE ALL PROGRESS AND SETTINGS?", 46, "RESET",
      [&ui, &snd, &s] {
        snd.UsePlay();
        ui.CleanAllKey();
        s.game().LoadScene("MenuGame");  // every screen starts again from the fresh store
      },
      "KEEP");

  // How to play: three cards; the front end opens them on the first start.
  auto& guide = guidePanel.AddComponent<GuideCards>();
  guide.Panel = &guidePanel;
  guide.MenuButtons = &menuButtons;
  for (size_t i = 0; i < d.guide.size(); ++i) {
    GameObject& card = s.CreateObject("guide_card" + std::to_string(i + 1), &guidePanel);
    card.AddComponent<engine::RectTransform>().stretch = true;
    TextAt(s, "guide_title", &card, kTop, {0, 40}, {1100, 90}, d.guide[i].title, 60, kGold);
    for (size_t l = 0; l < d.guide[i].lines.size(); ++l)
      TextAt(s, "guide_line", &card, kTop, {0, 150 + 72.0f * static_cast<float>(l)}, {1100, 64},
             d.guide[i].lines[l], 40, l + 1 == d.guide[i].lines.size() ? kDim : kWhite);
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
  menuButton("btn_guide", "HOW TO PLAY", Row(5), [&guide] { guide.Open(); });

  // The player's settings stand in for the menu's buttons, as the guide does;
  // after an import has reloaded the menu they are open on its answer.
  auto& settings = BuildSettingsScreen(s, menu.root, {0, 80}, false, &snd);
  settings.Covers = {&menuButtons, &menu.showBase};
  settings.ReopenAfterImport();
  menuButton("btn_settings", "SETTINGS", Row(6), [&settings] { settings.Open(); });
  // The online board of the chosen bike, and its record to race.
  auto& board = BuildLeaderboardScreen(c, menu.root);
  board.Covers = {&menuButtons, &menu.showBase};
  menuButton("btn_leaderboard", "LEADERBOARD", Row(7), [&board] { board.Open(); });

  // Desktop only: a window can close itself, a browser page cannot.
  if (s.game().canQuit()) {
    // Where BACK stands on the other screens.
    ButtonAt(s, "btn_quit", &menuButtons, kTopLeft, {40, 40}, {260, 90}, "QUIT",
             [&snd, &quitConfirm, &menuButtons] {
               snd.MainmenuPlay();
               menuButtons.SetActive(false);
               quitConfirm.SetActive(true);
             });
    Question(
        s, snd, quitConfirm, menuButtons, "quit", "QUIT DRAG BIKE?", 52, "QUIT",
        [&s] { s.game().RequestQuit(); }, "STAY");
  }
  quitConfirm.SetActive(false);
}

}  // namespace menu_kit
