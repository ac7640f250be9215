#include "scenes/RaceScene.h"

#include <string>
#include <string_view>
#include <tuple>

#include "engine/animator.h"
#include "engine/game.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/player_options.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "menu/LevelBoard.h"
#include "menu/PlayerSettingsUI.h"
#include "menu/UnitLabels.h"
#include "menu/UnlockedBikes.h"
#include "presentation/MirroredControls.h"
#include "presentation/StartusBar.h"
#include "race/AIcontroller.h"
#include "race/DenTinhHieu.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/TimeSlip.h"
#include "race/btnCon_GamePlay.h"
#include "race/btnDaSo_GamePlay.h"
#include "race/btnGa_GamePlay.h"
#include "scenes/RaceSceneParts.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsScreen.h"
#include "scenes/TimeSlipUI.h"
#include "startup/InterstitialAD.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Designer numbers of the race scene, all in one place. Distances are scene
// units: the speed read-out is km/h and bikes move that many units a second,
// so one unit is 1/3.6 m.
struct RaceNumbers {
  float unitsPerMetre = 3.6f;
  // The lanes' middles this far either side of the strip's middle. The player
  // rides the lane on the side of the shift control (the right, or the left
  // for left-handed play): an opponent dropping back then passes on the other
  // side of the screen, clear of it.
  float laneX = 2.2f;
  float bikeZ = 0.0f;  // both bikes stand here, facing +z
  Vec3 bikeBoxCenter{0, 0.6f, 0};
  Vec3 bikeBoxSize{0.8f, 1.2f, 2.0f};  // front edge 1 unit ahead of the bike
  float startLineZ = 1.6f;             // just ahead of both front wheels
  float nearDistanceM = 201.0f;        // finish "Vach_Dich" past the start line
  float farDistanceM = 402.0f;         // FarDistanceObject past the start line
  Vec3 lineBox{12.0f, 4.0f, 0.2f};
  float stripWidth = 10.0f;
  float stripLengthM = 480.0f;  // runs on past the far finish
  float markerEveryM = 50.0f;
  float markerX = 6.5f;
  // Gear tools: a fully turned tool moves the gear's gain by 20 % and its top
  // speed by 10 %, enough to matter, never enough to turn a bike over.
  float PhantramCongtruGiatoc = 20.0f;
  float PhantramCongtruMaxspeed = 10.0f;
  // Aim point the bike model faces; a lift of 40 units/s rises about 2 units
  // and is back on its rest height within about 0.2 s.
  Vec3 aimOffset{0, 0, 6.0f};
  float aimGravity = 400.0f;
  Vec3 treePos{0, 0, 6.0f};  // start-light tree, between the lanes
  // Each lamp beeps as it lights; the go lamp an octave up and longer.
  float beepLength = 0.14f, goBeepLength = 0.45f;  // s
  float beepVolume = 0.55f;
  Vec3 cameraOffset{0, 2.6f, -7.0f};  // the presentation's anchors place it
  const char* advertUnit = "race-interstitial";
};

using scene_kit::Look;
using scene_kit::Obj;
using scene_kit::Rect;

// A championship win's level board stands beside the banner: the banner
// moves over to make room, and back when the board is gone.
struct BannerBesideBoard : engine::Component {
  engine::GameObject* board = nullptr;
  float beside = -300;
  engine::RectTransform* rect = nullptr;  // its own, looked up when it wakes
  void Awake() override { rect = gameObject().GetComponent<engine::RectTransform>(); }
  void Update() override {
    if (rect) rect->offset.x = board && board->activeSelf() ? beside : 0;
  }
};

// The result in the player's units: the race writes its labels as it always
// has ("164", "5.892", "0000": the figures a headless run reports), and they
// are not drawn; these say "102 mph" and "5.892 s". A championship board
// that could not raise the level (the top one) says so.
struct ResultFigures : engine::Component {
  GameConTroller* gct = nullptr;
  engine::Text* Speed = nullptr;  // the race's own labels
  engine::Text* Time = nullptr;
  engine::Text* SpeedShown = nullptr;
  engine::Text* TimeShown = nullptr;
  engine::Text* BoardCaption = nullptr;
  engine::GameObject* Board = nullptr;
  void Start() override {
    for (engine::Text* t : {Speed, Time})
      if (t) t->enabled = false;
  }
  void Update() override {
    if (!gct || !GameConTroller::DaCoKetQua) return;
    const engine::PlayerOptions& o = game().playerOptions();
    if (SpeedShown) {
      std::string s = "\u2014";
      if (gct->ResultSpeed >= 0)
        s = engine::FormatF0(engine::ShownSpeed(gct->ResultSpeed, o), numberFormat()) + " " +
            engine::SpeedUnit(o);
      if (SpeedShown->text != s) SpeedShown->text = s;
    }
    if (TimeShown && Time) {
      const std::string s = gct->DeBaLoi && gct->ResultSpeed < 0 ? "\u2014" : Time->text + " s";
      if (TimeShown->text != s) TimeShown->text = s;
    }
    if (BoardCaption && Board && Board->activeSelf()) {
      const char* c = gct->LevelRaised ? "NEW LEVEL" : "TOP LEVEL";
      if (BoardCaption->text != c) BoardCaption->text = c;
    }
  }
};

constexpr RaceNumbers kNumbers{};

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kPanel{10, 14, 24, 210};
constexpr Color kButton{40, 48, 66, 230};

GameObject& Panel(engine::Scene& s, const char* name, GameObject* parent) {
  GameObject& o = Obj(s, name, parent);
  o.AddComponent<engine::RectTransform>().stretch = true;
  return o;
}

engine::Text& Label(GameObject& o, std::string text, float size, Color c = kWhite) {
  return scene_kit::Label(o, std::move(text), size, c, true);
}

// A touch control: rectangle, plate, caption and press/release handlers.
engine::Button& Control(engine::Scene& s, const char* name, GameObject* parent, Vec2 anchor,
                        Vec2 pivot, Vec2 offset, Vec2 size, const char* caption, Color plate,
                        const char* sprite = "round") {
  GameObject& o = Obj(s, name, parent);
  Rect(o, anchor, pivot, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = plate;
  img.sprite = sprite;
  // A round plate leaves about two thirds of its width for the caption at
  // mid-height; a panel's caption can take a third of its height.
  const bool round = std::string_view(sprite) == "round";
  Label(o, caption, size.y * (round ? 0.13f : 0.3f));
  return o.AddComponent<engine::Button>();
}

struct Bike {
  GameObject* root;
  GameObject* model;
  GameObject* aim;
};

Bike MakeBike(engine::Scene& s, const char* name, float laneX, Color paint) {
  const RaceNumbers& d = kNumbers;
  GameObject& root = Obj(s, name, nullptr, {laneX, 0, d.bikeZ});
  auto& body = root.AddComponent<engine::Body>();
  body.kinematic = true;  // moved by its controller
  body.useGravity = false;
  auto& box = root.AddComponent<engine::Collider>();
  box.center = d.bikeBoxCenter;
  box.size = d.bikeBoxSize;

  GameObject& model = Obj(s, "ShowOject", &root);
  Look(model, "bike", paint, {0.8f, 1.2f, 2.0f});
  model.AddComponent<engine::Animator>()
      .AddFloat("DeBaSpeed")
      .AddFloat("DeBaStyle")
      .AddBool("DeBa");

  GameObject& aim = Obj(s, "DiemHuong", &root, d.aimOffset);
  auto& aimBody = aim.AddComponent<engine::Body>();
  aimBody.useGravity = true;
  aimBody.gravity = d.aimGravity;
  aimBody.hasFloor = true;
  aimBody.floorY = d.aimOffset.y;
  return {&root, &model, &aim};
}

}  // namespace

void BuildRaceScene(engine::Scene& scene) {
  const RaceNumbers& d = kNumbers;
  const float nearZ = d.startLineZ + d.nearDistanceM * d.unitsPerMetre;  // 723.6 past the line
  const float farZ = d.startLineZ + d.farDistanceM * d.unitsPerMetre;    // 1447.2 past the line
  RaceSceneParts parts;
  // Every screen of the race fits a phone held sideways.
  scene.physicalLayout = true;

  // Race controller first, so its scene-creation step clears the flags
  // before anything else wakes.
  GameObject& control = Obj(scene, "GameControl", nullptr);
  auto& gct = control.AddComponent<GameConTroller>();
  gct.executionOrder = -10;
  parts.gameController = &control;

  // Ground, strip, lines and distance boards.
  const float stripLen = d.stripLengthM * d.unitsPerMetre;
  Look(Obj(scene, "Ground", nullptr, {0, -0.05f, stripLen * 0.5f - 40}), "ground",
       {86, 122, 64, 255}, {400, 0.1f, stripLen + 200});
  Look(Obj(scene, "Strip", nullptr, {0, 0, stripLen * 0.5f - 20}), "strip", {52, 54, 60, 255},
       {d.stripWidth, 0.02f, stripLen + 40});

  GameObject& startLine = Obj(scene, "Vach_XuatPhat", nullptr, {0, 0, d.startLineZ});
  Look(startLine, "line", kWhite, {d.stripWidth, 0.02f, d.lineBox.z}).variant =
      1;  // the launches' rubber
  startLine.AddComponent<engine::Collider>().size = d.lineBox;

  GameObject& finish = Obj(scene, "Vach_Dich", nullptr, {0, 0, nearZ});
  Look(finish, "line", {230, 30, 30, 255}, {d.stripWidth, 0.02f, d.lineBox.z * 4});
  finish.AddComponent<engine::Collider>().size = d.lineBox;

  GameObject& farMark = Obj(scene, "FarDistanceObject", nullptr, {0, 0, farZ});
  Look(farMark, "line", {160, 160, 170, 255}, {d.stripWidth, 0.02f, d.lineBox.z * 4});

  // The boards speak the player's units (on the controller's object: the
  // scene's objects keep their places, which replays address).
  auto& units = control.AddComponent<UnitLabels>();
  // Counted in whole markers: a float loop counter drifts, and a spacing of 0 would never end.
  const int markers =
      d.markerEveryM > 0 ? static_cast<int>((d.farDistanceM + 1) / d.markerEveryM) : 0;
  for (int i = 1; i <= markers; ++i) {
    const float m = static_cast<float>(i) * d.markerEveryM;
    const float z = d.startLineZ + m * d.unitsPerMetre;
    for (float x : {-d.markerX, d.markerX})
      units.AddDistance(
          Look(Obj(scene, "Marker", nullptr, {x, 0, z}), "marker", kWhite, {1.6f, 1.2f, 0.1f}),
          m);
  }
  units.AddDistance(Look(Obj(scene, "Marker", nullptr, {-d.markerX, 0, nearZ}), "marker",
                         {255, 220, 60, 255}, {2.0f, 1.4f, 0.1f}),
                    d.nearDistanceM);
  units.AddDistance(Look(Obj(scene, "Marker", nullptr, {-d.markerX, 0, farZ}), "marker",
                         {255, 220, 60, 255}, {2.0f, 1.4f, 0.1f}),
                    d.farDistanceM);

  // Start lights: a post with five lamps, top to bottom 4+, 3, 2, 1, go.
  GameObject& tree = Obj(scene, "DenTinhHieu", nullptr, d.treePos);
  Look(tree, "tree_post", {30, 30, 34, 255}, {0.3f, 3.2f, 0.3f});
  auto& lights = tree.AddComponent<DenTinhHieu>();
  const Color lampColors[5] = {{255, 40, 30, 255},
                               {255, 190, 0, 255},
                               {255, 190, 0, 255},
                               {255, 190, 0, 255},
                               {40, 255, 60, 255}};
  const char* lampNames[5] = {"Den4", "Den3", "Den2", "Den1", "Den0"};
  GameObject* lamps[5];
  for (int i = 0; i < 5; ++i) {
    GameObject& lamp =
        Obj(scene, lampNames[i], &tree, {0, 3.0f - 0.55f * static_cast<float>(i), 0});
    Look(lamp, "lamp", lampColors[i], {0.4f, 0.4f, 0.2f});
    auto& beep = lamp.AddComponent<engine::AudioSource>();
    beep.clip = i == 4 ? "beep:1" : "beep:0";
    beep.length = i == 4 ? d.goBeepLength : d.beepLength;
    beep.volume = d.beepVolume;
    lamp.SetActive(false);
    lamps[i] = &lamp;
  }
  lights.Den4 = lamps[0];
  lights.Den3 = lamps[1];
  lights.Den2 = lamps[2];
  lights.Den1 = lamps[3];
  lights.Den0 = lamps[4];

  // The two bikes.
  const float side = scene.game().playerOptions().mirrored ? -1.0f : 1.0f;
  Bike player = MakeBike(scene, "Player1", side * d.laneX, {30, 120, 230, 255});
  Bike ai = MakeBike(scene, "AI", -side * d.laneX, {230, 60, 40, 255});

  auto& pc = player.root->AddComponent<PlayerController>();
  pc.GameControlObject = &control;
  pc.AI = ai.root;
  pc.ShowOject = player.model;
  pc.DiemHuong = player.aim;
  pc.PhantramCongtruGiatoc = d.PhantramCongtruGiatoc;
  pc.PhantramCongtruMaxspeed = d.PhantramCongtruMaxspeed;

  auto& ac = ai.root->AddComponent<AIcontroller>();
  ac.gameController = &control;
  ac.ShowOject = ai.model;
  ac.DiemHuong = ai.aim;

  // Added after both bikes' controllers, so it measures where they moved to this tick.
  auto& slip = control.AddComponent<TimeSlip>();
  slip.Player1 = player.root;
  slip.AI = ai.root;
  slip.StartLine = &startLine;
  slip.NearLine = &finish;
  slip.FarLine = &farMark;
  slip.gct = &gct;

  GameObject& camera =
      Obj(scene, "Main Camera", nullptr,
          {side * d.laneX + d.cameraOffset.x, d.cameraOffset.y, d.bikeZ + d.cameraOffset.z});
  camera.AddComponent<engine::Camera>();

  GameObject& ads = Obj(scene, "ADinGame", nullptr);
  ads.AddComponent<InterstitialAD>().adID = d.advertUnit;

  // Screen: in-race controls, the resume control, the result overlay.
  GameObject& canvas = Panel(scene, "Canvas", nullptr);
  GameObject& gameplay = Panel(scene, "GameplayUI", &canvas);

  // The race controls in the bottom corners, a thumb's reach across; the HUD
  // and the prompts keep above them (RacePresentation).
  auto& clutchBtn = Control(scene, "clutch", &gameplay, {0, 1}, {0, 1}, {40, -40}, {280, 280},
                            "CLUTCH", {70, 80, 100, 235});
  GameObject& clutch = clutchBtn.gameObject();
  clutch.AddComponent<engine::Animator>().AddBool("Idle");
  auto& con = clutch.AddComponent<btnCon_GamePlay>();

  auto& throttleBtn = Control(scene, "throttle", &gameplay, {1, 1}, {1, 1}, {-40, -40}, {280, 280},
                              "THROTTLE", {200, 70, 40, 235});
  GameObject& throttle = throttleBtn.gameObject();
  auto& ga = throttle.AddComponent<btnGa_GamePlay>();
  throttle.SetActive(false);

  auto& shiftBtn = Control(scene, "shift", &gameplay, {1, 1}, {1, 1}, {-40, -40}, {280, 280},
                           "SHIFT", {40, 170, 90, 235});
  GameObject& shift = shiftBtn.gameObject();
  auto& daso = shift.AddComponent<btnDaSo_GamePlay>();
  shift.SetActive(false);

  auto& pauseBtn = Control(scene, "pause", &gameplay, {1, 0}, {1, 0}, {-24, 24}, {110, 110}, "II",
                           kButton, "panel");

  // Dims the frozen strip under the resume control so the pause reads as one.
  GameObject& pauseShade = Panel(scene, "PauseShade", &canvas);
  auto& shade = pauseShade.AddComponent<engine::Image>();
  shade.color = {0, 0, 0, 120};
  shade.fillScreen = true;
  // A column down the middle, 720 tall, fitting a phone's 800.
  GameObject& pausedText = Obj(scene, "PausedText", &pauseShade);
  Rect(pausedText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -290}, {800, 100});
  Label(pausedText, "PAUSED", 84);
  scene_kit::SoundControls(scene, &pauseShade, {0.5f, 1}, {0.5f, 1}, {0, -24});
  pauseShade.SetActive(false);

  auto& resumeBtn = Control(scene, "resume", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -165},
                            {440, 130}, "RESUME", kButton, "panel");
  GameObject& resume = resumeBtn.gameObject();
  resume.SetActive(false);
  // The result screen's two ways out, offered in the pause too.
  auto& pauseRestartBtn = Control(scene, "pause_restart", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {-220, -20}, {400, 110}, "RESTART", kButton, "panel");
  auto& pauseMenuBtn = Control(scene, "pause_menu", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {220, -20}, {400, 110}, "MENU", kButton, "panel");
  GameObject* pauseParts[] = {&resume, &pauseShade, &pauseRestartBtn.gameObject(),
                              &pauseMenuBtn.gameObject()};
  for (GameObject* o : pauseParts) o->SetActive(false);

  con.gameController = &control;
  con.playerController = player.root;
  con.btnGa = &throttle;
  con.btnDaso = &shift;
  ga.playerController = player.root;
  daso.player = player.root;
  clutchBtn.onPress.push_back([&con] { con.OnPress(); });
  clutchBtn.onRelease.push_back([&con] { con.OnRelease(); });
  throttleBtn.onPress.push_back([&ga] { ga.OnPress(); });
  throttleBtn.onRelease.push_back([&ga] { ga.OnRelease(); });
  shiftBtn.onPress.push_back([&daso] { daso.OnPress(); });
  shiftBtn.onRelease.push_back([&daso] { daso.OnRelease(); });
  // The pause hides GameplayUI, so resuming lives on its own control.
  auto togglePause = [&gct, pauseParts] {
    gct.PauseGame();
    for (GameObject* o : pauseParts) o->SetActive(gct.GamePause);
  };
  pauseBtn.onRelease.push_back(togglePause);
  resumeBtn.onRelease.push_back(togglePause);
  pauseRestartBtn.onRelease.push_back([&gct] { gct.btn_Restart(); });
  pauseMenuBtn.onRelease.push_back([&gct] { gct.btn_Back2MainMenu(); });

  GameObject& menu = Panel(scene, "MenuUI", &canvas);
  auto& menuBack = menu.AddComponent<engine::Image>();
  menuBack.color = kPanel;
  menuBack.fillScreen = true;
  // The result, top to bottom (reference units from the top; the slip panel
  // places its own parts, TimeSlipUI): the shift chart, the banner (with the
  // level board beside it after a championship win), whose numbers and the
  // numbers, the player's own time after a loss, the slip, and along the
  // bottom the ways out and the slip's toggle. All of it fits 800 tall.
  auto top = [](GameObject& o, float x, float y, Vec2 size) {
    Rect(o, {0.5f, 0}, {0.5f, 0}, {x, y}, size);
  };
  auto banner = [&](const char* name, const char* text, Color c) -> GameObject& {
    GameObject& o = Obj(scene, name, &menu);
    top(o, 0, 120, {860, 104});
    Label(o, text, 92, c);
    o.AddComponent<BannerBesideBoard>();
    o.SetActive(false);
    return o;
  };
  GameObject& win = banner("WIN_UI", "YOU WIN", {255, 215, 40, 255});
  GameObject& aiWin = banner("AIWIN_UI", "YOU LOSE", {255, 80, 60, 255});
  GameObject& failed = banner("FAILED_UI", "FALSE START", {255, 40, 40, 255});
  auto caption = [&](const char* name, const char* text, float x) {
    GameObject& o = Obj(scene, name, &menu);
    top(o, x, 232, {380, 40});
    Label(o, text, 30, {180, 190, 210, 255});
  };
  // Which speed and which clock: the slip's times run from the start line.
  caption("SpeedCaption", "SPEED AT THE LINE", -220);
  caption("TimeCaption", "TIME FROM GREEN", 220);
  auto value = [&](const char* name, float x) -> GameObject& {
    GameObject& o = Obj(scene, name, &menu);
    top(o, x, 272, {380, 80});
    Label(o, "", 68);
    return o;
  };
  GameObject& speedText = value("SpeedText", -220);
  GameObject& timeText = value("TimeText", 220);
  // Whose numbers they are, beside them; the player's own time under a win
  // of the opponent's.
  GameObject& owner = Obj(scene, "ResultOwner", &menu);
  top(owner, -560, 272, {260, 80});
  Label(owner, "", 40, {255, 215, 40, 255});
  GameObject& playerRow = Obj(scene, "PlayerTimeRow", &menu);
  playerRow.AddComponent<engine::RectTransform>().stretch = true;
  GameObject& playerCaption = Obj(scene, "PlayerTimeCaption", &playerRow);
  top(playerCaption, -560, 352, {260, 54});
  Label(playerCaption, "YOU", 40, {180, 190, 210, 255});
  GameObject& playerTime = Obj(scene, "PlayerTimeText", &playerRow);
  top(playerTime, 220, 352, {380, 54});
  Label(playerTime, "-", 46, {180, 190, 210, 255});
  playerRow.SetActive(false);
  GameObject& levelBoard = Obj(scene, "LevelBoard", &menu);
  top(levelBoard, 300, 120, {560, 104});
  auto& boardPlate = levelBoard.AddComponent<engine::Image>();
  boardPlate.sprite = "panel";
  boardPlate.color = kButton;  // the default white plate hid the white caption
  GameObject& levelCaption = Obj(scene, "LevelCaption", &levelBoard);
  Rect(levelCaption, {0.5f, 0.5f}, {1, 0.5f}, {-10, 0}, {290, 96});
  Label(levelCaption, "NEW LEVEL", 40);
  GameObject& levelText = Obj(scene, "LevelText", &levelBoard);
  Rect(levelText, {0.5f, 0.5f}, {0, 0.5f}, {10, 0}, {240, 96});
  Label(levelText, "", 60, {255, 215, 40, 255});
  // Shows "PlayerLevel" + 1 when it first starts, which is after a championship win.
  levelBoard.AddComponent<LevelBoard>().LevelText = &levelText;
  GameObject& unlocked = Obj(scene, "UnlockedText", &levelBoard);
  Rect(unlocked, {0.5f, 0}, {0.5f, 0}, {-300, 512}, {1400, 46});
  Label(unlocked, "", 32, {255, 215, 40, 255});
  unlocked.AddComponent<UnlockedBikes>().BikeName = &scene_kit::BikeShowName;
  levelBoard.SetActive(false);
  // Along the bottom: RESTART, MENU and the slip's toggle (TimeSlipUI).
  auto& restartBtn = Control(scene, "restart", &menu, {0.5f, 1}, {0.5f, 1}, {-390, -14},
                             {360, 100}, "RESTART", kButton, "panel");
  auto& backBtn = Control(scene, "back", &menu, {0.5f, 1}, {0.5f, 1}, {0, -14}, {360, 100},
                          "MENU", kButton, "panel");
  restartBtn.onRelease.push_back([&gct] { gct.btn_Restart(); });
  backBtn.onRelease.push_back([&gct] { gct.btn_Back2MainMenu(); });

  gct.Player1 = player.root;
  gct.AI = ai.root;
  gct.VachDich = &finish;
  gct.FarDistanceObject = &farMark;
  gct.GameplayUI = &gameplay;
  gct.MenuUI = &menu;
  gct.DenTinhHieu = &tree;
  gct.WIN_UI = &win;
  gct.AIWIN_UI = &aiWin;
  gct.FAILED_UI = &failed;
  gct.SpeedText = &speedText;
  gct.TimeText = &timeText;
  gct.LevelBoard = &levelBoard;
  for (GameObject* b : {&win, &aiWin, &failed}) b->GetComponent<BannerBesideBoard>()->board = &levelBoard;
  gct.RestartButton = &restartBtn.gameObject();
  gct.ADinGame = &ads;
  gct.ResultOwner = &owner;
  gct.PlayerTimeRow = &playerRow;
  gct.PlayerTimeText = &playerTime;

  parts.player = player.root;
  parts.ai = ai.root;
  parts.playerModel = player.model;
  parts.aiModel = ai.model;
  parts.playerAim = player.aim;
  parts.aiAim = ai.aim;
  parts.camera = &camera;
  parts.canvas = &canvas;
  parts.gameplayUI = &gameplay;
  parts.menuUI = &menu;
  parts.startLine = &startLine;
  parts.finishLine = &finish;
  parts.farDistance = &farMark;
  AddRacePresentation(scene, parts);

  // The HUD comes with the presentation; the bike tells it its shifts.
  if (auto* hud = scene.FindComponent<StartusBar>()) pc.Statusbar = &hud->gameObject();

  AddTimeSlipPanel(scene, menu, gct);

  if (GameObject* caption = scene.Find("SpeedCaption_Text"))
    if (auto* t = caption->GetComponent<engine::Text>()) units.AddSpeedCaption(*t);

  // Left-handed play swaps the race controls and the prompts pointing at them.
  auto& mirror = gameplay.AddComponent<MirroredControls>();
  mirror.Objects = {&clutch, &throttle, &shift};
  for (const char* prompt : {"PromptHoldClutch", "PromptRevThrottle", "PromptRelease"})
    for (const char* part : {"_Plate", "_Arrow"})
      if (GameObject* o = scene.Find(std::string(prompt) + part)) mirror.Objects.push_back(o);

  // The settings, from the pause screen; built last, after every object that
  // replays address by its place.
  auto& settingsBtn = Control(scene, "pause_settings", &pauseShade, {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0, 115}, {400, 100}, "SETTINGS", kButton, "panel");
  auto& settings = BuildSettingsScreen(scene, canvas, {0, 0}, true, nullptr);
  settings.Covers = {&resume, &pauseShade, &pauseRestartBtn.gameObject(),
                     &pauseMenuBtn.gameObject()};
  settingsBtn.onRelease.push_back([&settings] { settings.Open(); });

  // Made after every object above, which recordings address by place.
  AddRaceTeaching(scene, parts);
  AddTimeSlipNote(scene);
  auto& figures = menu.AddComponent<ResultFigures>();
  figures.gct = &gct;
  figures.Speed = speedText.GetComponent<engine::Text>();
  figures.Time = timeText.GetComponent<engine::Text>();
  for (auto [label, x, shown] : {std::tuple{"SpeedShown", -220.0f, &figures.SpeedShown},
                                 std::tuple{"TimeShown", 220.0f, &figures.TimeShown}}) {
    GameObject& o = Obj(scene, label, &menu);
    Rect(o, {0.5f, 0}, {0.5f, 0}, {x, 272}, {380, 80});
    *shown = &Label(o, "", 60);
    (*shown)->text.reserve(24);  // written as the result comes, mid-race
  }
  figures.Board = &levelBoard;
  figures.BoardCaption = levelCaption.GetComponent<engine::Text>();
}
