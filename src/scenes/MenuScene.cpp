#include "scenes/MenuScene.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "data/Pelnox.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "menu/ChonHe.h"
#include "menu/ChonHe_AI.h"
#include "menu/SoundOnClick.h"
#include "menu/SoundOnStart.h"
#include "menu/UIControllers.h"
#include "scenes/menu/MenuScreens.h"

using namespace menu_kit;

namespace {

// Quitting or going to the background with a screen open that browses the
// store itself (garage, championship, rider) first puts the player's own
// choice back, as that screen's BACK does, so a browsed (even locked) bike
// never outlives the visit; coming back reopens the screen on the stored choice.
class LeaveOnQuit : public engine::Component {
 public:
  // An active root is what counts as open. Both functions are called without a check, so neither
  // may be empty; root may be null, and the entry is then passed over.
  struct Screen {
    GameObject* root;
    std::function<void()> back, reopen;
  };
  std::vector<Screen> screens;
  std::function<void()> afterBack;  // the bike records follow the restored choice

  // Going away remembers which screen was left, and coming back reopens just that one. If none of
  // the listed screens was open, the index stays -1 and the return does nothing.
  void OnAppBackground(bool entering) override {
    if (entering) {
      away_ = Leave();
    } else if (away_ >= 0) {
      const size_t i = static_cast<size_t>(away_);
      // Cleared before reopening, so a second return without a departure in between cannot open
      // the screen again.
      away_ = -1;
      screens[i].reopen();
    }
  }
  // The index is dropped here, as there is no return from a quit to use it for.
  void OnAppQuit() override { Leave(); }

 private:
  // Handles the first open screen in list order and returns its index, or -1 when none is open. It
  // stops there, so it counts on the listed screens not being open together.
  int Leave() {
    for (size_t i = 0; i < screens.size(); ++i)
      if (screens[i].root && screens[i].root->activeSelf()) {
        screens[i].back();
        // Has to come after back(): run earlier, it would bring the records in line with the
        // browsed bike instead of the restored one.
        if (afterBack) afterBack();
        return static_cast<int>(i);
      }
    return -1;
  }
  int away_ = -1;  // the screen to reopen on coming back
};

// The menu's camera frames the screen that is up: the main menu's bike large
// on the right beside the buttons, the garage's large in the middle, the other
// screens from the showroom's usual place. It glides from one framing to the
// next on game time (and starts on its screen's framing).
class MenuCameraFraming : public engine::Component {
 public:
  struct Pose {
    GameObject* screen = nullptr;  // the pose holds while this screen is shown
    Vec3 at{}, look{};
  };
  std::vector<Pose> poses;
  Vec3 at{}, look{};  // for every other screen

  void Start() override { Frame(1); }
  void Update() override { Frame(std::min(1.0f, time().deltaTime() * 5)); }

 private:
  void Frame(float k) {
    Vec3 p = at, l = look;
    for (const Pose& pose : poses)
      if (pose.screen && pose.screen->activeSelf()) {
        p = pose.at;
        l = pose.look;
        break;
      }
    shownAt_ = shownAt_ + (p - shownAt_) * k;
    shownLook_ = shownLook_ + (l - shownLook_) * k;
    transform().SetPosition(shownAt_);
    transform().SetRotation(engine::Quat::LookRotation(shownLook_ - shownAt_));
  }
  Vec3 shownAt_{}, shownLook_{};
};

}  // namespace

void BuildMenuScene(Scene& scene) {
  const MenuData d;
  Scene& s = scene;
  // Every screen of the menu fits a phone held sideways.
  s.physicalLayout = true;

  // --- services: controller, loaders, sounds, camera -------------------------
  GameObject& controllerObj = s.CreateObject("UIControllers");
  auto& ui = controllerObj.AddComponent<UIControllers>();
  ui.TongSoXeOpen = Pelnox::BikeCount(0);
  ui.TongSoXeOgirinal = Pelnox::BikeCount(1);
  ui.TongSoXeTwoStroke = Pelnox::BikeCount(2);
  ui.TongSoXeTwoValve = Pelnox::BikeCount(3);
  ui.TongSoChar = static_cast<int>(d.riders.size());

  // Keeps both stored bike records on the selected bikes on every screen, so
  // whichever start button is used the race reads the right numbers.
  GameObject& loaders = s.CreateObject("BikeNumberLoaders");
  auto& playerLoader = loaders.AddComponent<ChonHe>();
  playerLoader.UpdateDragInformation = true;
  auto& aiLoader = loaders.AddComponent<ChonHe_AI>();
  aiLoader.UpdateDragInformation = true;

  GameObject& soundsObj = s.CreateObject("MenuSounds");
  auto& snd = soundsObj.AddComponent<SoundOnClick>();
  auto source = [&](const char* name, const char* clip) {
    GameObject& o = s.CreateObject(name, &soundsObj);
    auto& a = o.AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.length = 0.3f;
    return &o;
  };
  snd.BackSource = source("BackSource", "click_back");
  snd.ChoseSource = source("ChoseSource", "click_choose");
  snd.UseSource = source("UseSource", "click_use");
  snd.MainMenu = source("MainMenuSource", "click_menu");
  snd.ChonHe = source("ChonHeSource", "click_class");
  snd.StartRace = source("StartRaceSource", "click_start");

  GameObject& music = s.CreateObject("MenuMusic");
  auto& musicSrc = music.AddComponent<engine::AudioSource>();
  musicSrc.clip = "menu_music";
  musicSrc.length = 4.9f;  // seventeen notes at four a second, the last one rings
  musicSrc.volume = 0.6f;
  music.AddComponent<SoundOnStart>();

  GameObject& showPoint = s.CreateObject("ShowPoint");
  showPoint.transform().localPosition = {0, 0.7f, 0};
  GameObject& camera = s.CreateObject("MenuCamera");
  camera.transform().localPosition = {0, 1.8f, -6.0f};
  camera.AddComponent<engine::Camera>().background = {22, 26, 38, 255};
  camera.transform().LookAt(showPoint.transform());
  GameObject& floor = s.CreateObject("ShowroomFloor");
  floor.transform().localPosition = {0, -0.05f, 0};
  auto& floorVis = floor.AddComponent<engine::Visual>();
  floorVis.kind = "showroom";
  floorVis.size = {30, 0.1f, 30};
  floorVis.color = {40, 44, 56, 255};

  GameObject& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>().stretch = true;

  MenuContext c{s, d, ui, controllerObj, snd};
  const MainMenuParts menu = BuildMainMenu(c, canvas);

  // --- screens (built before their handlers, which refer to them) --------------
  GameObject& champ = Screen(s, "ChampionRaceUI", &canvas);
  GameObject& raceSet = Screen(s, "RaceSettingUI", &canvas);
  GameObject& garage = Screen(s, "GarageUI", &canvas);
  GameObject& rider = Screen(s, "ChangeCharacterUI", &canvas);
  GameObject& tool = Screen(s, "ToolUI", &canvas);
  const ChampionshipParts champParts = BuildChampionshipScreen(c, champ);
  const RaceSettingsParts raceParts = BuildRaceSettingsScreen(c, raceSet, champParts);
  const GarageParts garageParts = BuildGarageScreen(c, garage);
  const RiderParts riderParts = BuildRiderScreen(c, rider);
  const TuningParts toolParts = BuildTuningScreen(c, tool);

  // --- shared back button -------------------------------------------------------------------
  auto& back = ButtonAt(s, "btn_back", &canvas, kTopLeft, {40, 24}, {260, 100}, "BACK",
                        [&ui, &snd, &garage, &rider] {
                          snd.BackPlay();
                          if (garage.activeSelf())
                            ui.btn_Garage_Back();
                          else if (rider.activeSelf())
                            ui.btn_ChangeCharacter_Back();
                          else
                            ui.MainMenuON();
                        });

  BuildMainMenuButtons(c, menu, {raceParts.open, garageParts.open, toolParts.open});

  auto& keeper = controllerObj.AddComponent<LeaveOnQuit>();
  keeper.screens = {
      {&garage, [&ui] { ui.btn_Garage_Back(); }, garageParts.open},
      {&champ, [&ui] { ui.btn_Back_ChampionRace(); }, [&ui] { ui.ChampionRaceON(); }},
      {&rider, [&ui] { ui.btn_ChangeCharacter_Back(); }, [&ui] { ui.ChangeCharacterON(); }},
  };
  keeper.afterBack = [&playerLoader, &aiLoader] {
    playerLoader.UpdateDragInf();
    aiLoader.UpdateDragInf();
  };

  // --- controller references ------------------------------------------------------------------
  ui.MainMenuUI = &menu.root;
  ui.ChampionRaceUI = &champ;
  ui.Sprite201m = &champParts.badge201;
  ui.Sprite402m = &champParts.badge402;
  ui.RaceSettingUI = &raceSet;
  ui.ShowXeAI = &raceParts.aiShow;
  ui.GarageUI = &garage;
  ui.ShowXeGarageObject = &garageParts.show;
  ui.GarageUseButton = &garageParts.useButton;
  ui.GarageCurrentUI = &garageParts.current;
  ui.RiderUseButton = &riderParts.useButton;
  ui.RiderCurrentUI = &riderParts.current;
  ui.ActiveLevelUI = &garageParts.lock;
  ui.AcctiveLevelText = &garageParts.lockLevel;
  ui.ChangeCharacterUI = &rider;
  ui.ShowNhanVatObject = &riderParts.show;
  ui.BackButton = &back.gameObject();
  ui.ToolUI = &tool;
  ui.ShowXeToolUI = &toolParts.show;

  auto& framing = camera.AddComponent<MenuCameraFraming>();
  framing.at = camera.transform().localPosition;
  framing.look = showPoint.transform().localPosition;
  framing.poses = {{&menu.root, d.menuCameraAt, d.menuCameraLook},
                   {&garage, d.garageCameraAt, d.garageCameraLook},
                   {&raceSet, d.raceCameraAt, d.raceCameraLook},
                   {&tool, d.tuningCameraAt, d.tuningCameraLook}};

  // Every screen but the main menu waits hidden; the controller's start
  // switches to the main menu anyway.
  for (GameObject* o : {&champ, &raceSet, &garage, &rider, &tool, &back.gameObject()})
    o->SetActive(false);
}
