// What the menu's screens share: the designer numbers, the colours and
// anchors, and builders for labels, buttons, toggles, bars and bike shows.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "data/Pelnox.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "menu/ChonNhanVat.h"
#include "menu/ChonXe_Ogirinal.h"
#include "menu/ChonXe_Open.h"
#include "menu/ChonXe_TwoStroke.h"
#include "menu/ChonXe_TwoValve.h"
#include "scenes/SceneKit.h"

class SoundOnClick;
class UIControllers;

namespace menu_kit {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using scene_kit::Rect;

// Designer numbers of the menu.
struct MenuData {
  // Same swing as the race's player bike, so the panel previews the race.
  float PhantramCongtruGiatoc = 20;
  float PhantramCongtruMaxspeed = 10;
  // The tuning preview bars' own scale.
  float CongtruGiatoc = 40;
  float CongtruMaxspeed = 40;
  std::array<const char*, 6> riders{"Tuan", "Linh", "Khoa", "Mai", "Duc", "Vy"};
  // The main menu's show: the player's bike and rider in the showroom's
  // spotlight, framed large on the right of the buttons (about half the
  // screen's height); the garage's bike large in the middle.
  Vec3 menuShowAt{0, 0, 0.3f};
  float menuShowTurn = 30;  // degrees per second
  Vec3 menuCameraAt{-1.03f, 1.65f, -3.84f}, menuCameraLook{-1.79f, 0.91f, 0.3f};
  // The race settings' opponent on the right, as the main menu's bike, its
  // rider standing behind beside it.
  Vec3 raceCameraAt{-1.0f, 1.7f, -4.6f}, raceCameraLook{-1.8f, 1.65f, 0.3f};
  Vec3 aiRiderAt{1.1f, 0, 1.5f};
  // The tuning screen's bike a little high, clear of the slider's words.
  Vec3 tuningCameraAt{0, 1.8f, -6.0f}, tuningCameraLook{0, 0.45f, 0};
  Vec3 garageCameraAt{0, 1.08f, -3.23f}, garageCameraLook{0, 0.89f, 0.3f};
  float garageShowTurn = 18;  // degrees per second
  // The how-to-play guide, one card per skill: a title, its lines, and how
  // to work its control by touch, keys and pad (the card names the one in use).
  // The throttle card also draws the start tree's cadence and says how long
  // the player's own bike keeps its charge (GuideCards).
  struct Card {
    const char* title;
    std::array<const char*, 3> lines;
    std::array<const char*, 3> controls;  // touch, keys, pad
  };
  std::array<Card, 3> guide{{
      {"1  CLUTCH",
       {"Hold CLUTCH through the start lights.", "Let it go the moment the green lamp lights:",
        "that is your launch. Too soon is a false start."},
       {"Touch: hold the CLUTCH button", "Keys: hold C or Left Shift", "Pad: hold A"}},
      {"2  THROTTLE AND LAUNCH CHARGE",
       {"Hold THROTTLE to build revs and charge; let go and both fall.", "", ""},
       {"Touch: hold the THROTTLE button", "Keys: hold Space", "Pad: hold the right trigger"}},
      {"3  SHIFT IN THE WINDOW",
       {"Let go of SHIFT while the shift bar is in", "its bright band and the shift light is on.",
        "PERFECT adds speed; late takes the bonus away."},
       {"Touch: let go of the SHIFT button", "Keys: let go of Up, Enter or S",
        "Pad: let go of X, RB or D-pad up"}},
  }};
  // The start tree's last lamps, seconds before green, as the guide draws them.
  std::array<const char*, 4> treeLamps{"3", "2", "1", "GO"};
  std::array<float, 3> lampLead{1.10f, 0.75f, 0.40f};
};

// What every screen's builder is handed: the scene, its numbers, the menu's
// controller and its click sounds.
struct MenuContext {
  Scene& s;
  const MenuData& d;
  UIControllers& ui;
  GameObject& controllerObj;
  SoundOnClick& snd;
};

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kDim{180, 190, 210, 255};
inline constexpr Color kGold{255, 215, 40, 255};
inline constexpr Color kButton{40, 48, 66, 230};
inline constexpr Color kToggle{30, 80, 120, 230};
inline constexpr Color kPanel{15, 20, 30, 200};
inline constexpr Color kAlert{170, 40, 40, 235};

// Anchors: top, bottom, centre of the screen and its sides.
inline constexpr Vec2 kTop{0.5f, 0.0f}, kBottom{0.5f, 1.0f}, kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTopLeft{0, 0}, kTopRight{1, 0}, kBottomLeft{0, 1}, kBottomRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5f};

GameObject& Screen(Scene& s, const char* name, GameObject* canvas);

engine::Text& Label(GameObject& o, std::string text, float size, Color c = kWhite,
                    engine::TextAlign align = engine::TextAlign::Center);

GameObject& TextAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                   Vec2 size, std::string text, float font, Color c = kWhite);

// Pivot follows the anchor, so an offset is the gap from that screen edge.
engine::Button& ButtonAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, const char* caption, std::function<void()> onTap);

engine::Toggle& ToggleAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, const char* caption);

// A 0..1 bar; read-only bars are sliders the player cannot move.
engine::Slider& SliderAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, bool interactable);

// Where USE would be: the choice the player already has.
GameObject& CurrentBadge(Scene& s, const char* name, GameObject& screen, const char* text);

GameObject& Title(Scene& s, const char* name, GameObject* parent, const char* text);

GameObject& Model(Scene& s, std::string name, GameObject* parent, const char* kind, int variant,
                  int shade);

// Turns its object about its own vertical axis, on game time: a show bike.
class Turntable : public engine::Component {
 public:
  float DegreesPerSecond = 30;
  void Update() override { transform().Rotate({0, time().deltaTime() * DegreesPerSecond, 0}); }
};

// One picker per class with one show model per catalogue bike, in group He[k].
template <class Picker>
void ClassGroup(Scene& s, GameObject& root, std::array<GameObject*, 4>& he, int k, bool forAI,
                engine::Text* nameLabel) {
  GameObject& group = s.CreateObject(std::string("class_") + std::to_string(k), &root);
  auto& p = group.AddComponent<Picker>();
  p.ForAI = forAI;
  p.RefeshDragName = nameLabel != nullptr;
  p.TenXeText = nameLabel;
  p.TongSoXe = Pelnox::BikeCount(k);
  p.ListXe.assign(static_cast<size_t>(p.TongSoXe), nullptr);
  for (int i = 0; i < p.TongSoXe; ++i)
    p.ListXe[static_cast<size_t>(i)] =
        &Model(s, scene_kit::BikeShowName(k, i), &group, "bike", i, k);
  he[static_cast<size_t>(k)] = &group;
}

// A turntable of every bike: the class picker of the player or the opponent
// with the four class groups under it.
template <class ClassPicker>
ClassPicker& BikeShow(Scene& s, const char* name, GameObject* parent, Vec3 at, bool forAI,
                      engine::Text* nameLabel) {
  GameObject& root = s.CreateObject(name, parent);
  root.transform().localPosition = at;
  auto& cp = root.AddComponent<ClassPicker>();
  cp.Loop = true;
  cp.RefreshInDragObject = true;
  ClassGroup<ChonXe_Open>(s, root, cp.He, 0, forAI, nameLabel);
  ClassGroup<ChonXe_Ogirinal>(s, root, cp.He, 1, forAI, nameLabel);
  ClassGroup<ChonXe_TwoStroke>(s, root, cp.He, 2, forAI, nameLabel);
  ClassGroup<ChonXe_TwoValve>(s, root, cp.He, 3, forAI, nameLabel);
  return cp;
}

ChonNhanVat& RiderShow(Scene& s, GameObject& parent, bool forAI, const MenuData& d);

// Runs `f` only when the toggle went on (switch-off events do nothing).
std::function<void(bool)> WhenOn(std::function<void()> f);

// The three class toggles of a class panel (ChonHe_UI or ChonHeAI_UI): each
// runs its enable step, then `onChosen` when it went on.
template <class Panel>
void ClassToggles(Scene& s, GameObject& panelObj, Panel& panel, const char* prefix, float y,
                  std::function<void()> onChosen) {
  const char* suffixes[3] = {"open", "ogirinal", "twostroke"};
  const char* captions[3] = {"OPEN", "ORIGINAL", "2-STROKE"};
  GameObject** slots[3] = {&panel.OpenUI, &panel.OgirinalUI, &panel.TwostrokeUI};
  void (Panel::*ops[3])() = {&Panel::enableOpenToggle, &Panel::enableOgirinalToggle,
                             &Panel::enableTwoStrokeToggle};
  for (int i = 0; i < 3; ++i) {
    std::string name = std::string(prefix) + suffixes[i];
    auto& t = ToggleAt(s, name.c_str(), &panelObj, kTop, {-330.0f + 330.0f * i, y}, {300, 100},
                       captions[i]);
    *slots[i] = &t.gameObject();
    auto op = ops[i];
    t.onValueChanged.push_back([&panel, op](bool) { (panel.*op)(); });
    t.onValueChanged.push_back(WhenOn(onChosen));
  }
}

// A short notice that a choice was taken (USE): shown, then gone after a
// moment of game time.
class UsedNotice : public engine::Component {
 public:
  float seconds = 1.2f;
  void Flash() {
    gameObject().SetActive(true);
    CancelInvoke("Hide");
    Invoke<&UsedNotice::Hide>("Hide", seconds);
  }
  void Hide() { gameObject().SetActive(false); }
};

}  // namespace menu_kit
