/*
 * Builds the whole menu in one call: BuildMenuScene makes the sounds, the camera, the main menu
 * and the screens on one canvas, and wires their buttons and toggles to UIControllers and the
 * panel components. The helpers above it make the labels, bars, bike shows and questions those
 * screens share, and a few small components run the notices, the guide and the clean-up on
 * quitting. Handlers capture references to objects built earlier, so the order of building matters
 * and nothing they hold may be destroyed before the scene is. The function ends with the main menu
 * showing and the other screens hidden.
 */
#include "scenes/MenuScene.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "menu/ChonGear_ToolUI.h"
#include "menu/ChonHe.h"
#include "menu/ChonHeAI_UI.h"
#include "menu/ChonHe_AI.h"
#include "menu/ChonHe_UI.h"
#include "menu/ChonNhanVat.h"
#include "menu/ChonXe_Ogirinal.h"
#include "menu/ChonXe_Open.h"
#include "menu/ChonXe_TwoStroke.h"
#include "menu/ChonXe_TwoValve.h"
#include "menu/DistanceSettingUI.h"
#include "menu/DragToolbar.h"
#include "menu/LevelBoard.h"
#include "menu/LevelSetting_UI.h"
#include "menu/OptionsBoxControllers.h"
#include "menu/SoundOnClick.h"
#include "menu/SoundOnStart.h"
#include "menu/ToolOptionController.h"
#include "menu/PlayerSettingsUI.h"
#include "menu/UIControllers.h"
#include "menu/UnitLabels.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsScreen.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// Designer numbers of the menu.
struct MenuData {
  // Same swing as the race's player bike, so the panel previews the race.
  float PhantramCongtruGiatoc = 20;
  float PhantramCongtruMaxspeed = 10;
  // The tuning preview bars' own scale.
  float CongtruGiatoc = 40;
  float CongtruMaxspeed = 40;
  // The index is the rider's number: it becomes the model's variant, and the array's size sets
  // TongSoChar for the controller and for each rider picker. The text becomes the model object's
  // name, which the rider screen shows, so renaming a rider here changes that label too.
  std::array<const char*, 6> riders{"Tuan", "Linh", "Khoa", "Mai", "Duc", "Vy"};
  // The main menu's show: the player's bike and rider, right of the buttons.
  Vec3 menuShowAt{1.5f, 0, -1.5f};
  // At 30 a full turn takes 12 seconds.
  float menuShowTurn = 30;  // degrees per second
  // The how-to-play guide, one card per skill: a title and its lines.
  struct Card {
    const char* title;
    // The last line is drawn dim, as the hint about the controls, purely because of its position.
    // All four need text: a missing one would be a null pointer turned into a std::string.
    std::array<const char*, 4> lines;
  };
  // One card is built per entry, and the counter and the GOT IT caption follow from the number
  // built, so a new skill needs only a longer array.
  std::array<Card, 3> guide{{
      {"1  CLUTCH",
       {"Hold CLUTCH through the start lights.", "Let it go the moment the green lamp lights:",
        "that is your launch. Too soon is a false start.", "(touch, C or Left Shift, pad A)"}},
      {"2  THROTTLE AND LAUNCH CHARGE",
       {"While the clutch is held, hold THROTTLE to build",
        "revs and launch charge. Ease off before green:",
        "low revs and a full charge launch fastest.", "(Space, pad right trigger)"}},
      {"3  SHIFT IN THE WINDOW",
       {"Let go of SHIFT while the shift bar is in", "its bright band and the shift light is on.",
        "PERFECT adds speed; late takes the bonus away.", "(Up, Enter or S, pad X)"}},
  }};
};

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kDim{180, 190, 210, 255};
constexpr Color kGold{255, 215, 40, 255};
constexpr Color kButton{40, 48, 66, 230};
constexpr Color kToggle{30, 80, 120, 230};
constexpr Color kPanel{15, 20, 30, 200};
constexpr Color kAlert{170, 40, 40, 235};

// Anchors: top, bottom, centre of the screen and its sides.
constexpr Vec2 kTop{0.5f, 0.0f}, kBottom{0.5f, 1.0f}, kCentre{0.5f, 0.5f};
// Anchors are fractions of the parent: x grows to the right and y downwards. At {1, 1} an offset
// of {-40, -40} therefore points back into the screen, 40 in from both edges.
constexpr Vec2 kTopLeft{0, 0}, kTopRight{1, 0}, kBottomLeft{0, 1}, kBottomRight{1, 1};
constexpr Vec2 kLeft{0, 0.5f};

using scene_kit::Rect;

// Stretched over its parent, so things anchored in it measure from the canvas edges. A screen is
// shown or hidden by one SetActive on this object, and its activeSelf tells whether it is open.
GameObject& Screen(Scene& s, const char* name, GameObject* canvas) {
  GameObject& o = s.CreateObject(name, canvas);
  o.AddComponent<engine::RectTransform>().stretch = true;
  return o;
}

// Returns the Text so the caller can still change it, as the button and toggle helpers do to make
// their captions bold.
engine::Text& Label(GameObject& o, std::string text, float size, Color c = kWhite,
                    engine::TextAlign align = engine::TextAlign::Center) {
  return scene_kit::Label(o, std::move(text), size, c, false, align);
}

// Returns the object rather than its Text, because some callers add a component or an image to it;
// those that need the label itself fetch it with GetComponent. The anchor is passed to Rect twice,
// so it is the pivot as well.
GameObject& TextAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                   Vec2 size, std::string text, float font, Color c = kWhite) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  Label(o, std::move(text), font, c);
  return o;
}

// Pivot follows the anchor, so an offset is the gap from that screen edge.
engine::Button& ButtonAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, const char* caption, std::function<void()> onTap) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = kButton;
  img.sprite = "panel";
  // The caption sits on the button's own object, not on a child, which is how the guide finds its
  // NEXT text later. Its size follows the height: a button 90 high gets 36.
  Label(o, caption, size.y * 0.4f, kWhite).bold = true;
  auto& b = o.AddComponent<engine::Button>();
  // Hung on the release, so a press alone runs nothing. The handler is kept as long as the button,
  // so what it captures by reference has to live that long too.
  b.onRelease.push_back(std::move(onTap));
  return b;
}

// Adds no handler of its own: the toggles here get several, one that applies the choice and others
// that react to it, and the caller decides their order.
engine::Toggle& ToggleAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, const char* caption) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = kToggle;
  img.sprite = "panel";
  Label(o, caption, size.y * 0.42f, kWhite).bold = true;
  return o.AddComponent<engine::Toggle>();
}

// A 0..1 bar; read-only bars are sliders the player cannot move.
engine::Slider& SliderAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, bool interactable) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = kPanel;
  img.sprite = interactable ? "slider" : "bar";
  auto& sl = o.AddComponent<engine::Slider>();
  // With false the bar only displays a value that its owner sets, as in the garage and the tuning
  // preview. The tuning slider is the one built in this scene code with true.
  sl.interactable = interactable;
  return sl;
}

// Where USE would be: the choice the player already has.
GameObject& CurrentBadge(Scene& s, const char* name, GameObject& screen, const char* text) {
  GameObject& o = s.CreateObject(name, &screen);
  // Same corner, offset and size as the USE buttons, so only one of the two may be visible at a
  // time.
  Rect(o, kBottomRight, kBottomRight, {-40, -40}, {360, 110});
  auto& img = o.AddComponent<engine::Image>();
  img.color = kGold;
  img.sprite = "badge";
  Label(o, text, 44, kGold).bold = true;
  o.SetActive(false);
  return o;
}

GameObject& Title(Scene& s, const char* name, GameObject* parent, const char* text) {
  return TextAt(s, name, parent, kTop, {0, 40}, {900, 100}, text, 72, kGold);
}

// For a bike, variant is its index in the class and shade is the class number; for a rider,
// variant is the rider's number and shade stays 0.
GameObject& Model(Scene& s, std::string name, GameObject* parent, const char* kind, int variant,
                  int shade) {
  GameObject& o = s.CreateObject(std::move(name), parent);
  auto& v = o.AddComponent<engine::Visual>();
  v.kind = kind;
  v.variant = variant;
  v.shade = shade;
  v.size = {0.8f, 1.2f, 2.1f};
  return o;
}

// One picker per class with one show model per catalogue bike, in group He[k].
template <class Picker>
void ClassGroup(Scene& s, GameObject& root, std::array<GameObject*, 4>& he, int k, bool forAI,
                engine::Text* nameLabel) {
  GameObject& group = s.CreateObject(std::string("class_") + std::to_string(k), &root);
  auto& p = group.AddComponent<Picker>();
  p.ForAI = forAI;
  // A null label means the show has no name line, so the refresh of the name is switched off with
  // it; the tuning screen's show is built that way.
  p.RefeshDragName = nameLabel != nullptr;
  p.TenXeText = nameLabel;
  p.TongSoXe = Pelnox::BikeCount(k);
  // Sized first because the loop writes by index: slot i holds bike i of class k. A class without
  // bikes leaves an empty list and an empty group, which still takes its place in He.
  p.ListXe.assign(static_cast<size_t>(p.TongSoXe), nullptr);
  for (int i = 0; i < p.TongSoXe; ++i)
    p.ListXe[static_cast<size_t>(i)] =
        &Model(s, scene_kit::BikeShowName(k, i), &group, "bike", i, k);
  // The class number is also the slot, so k must stay within 0..3; class 2, the two-stroke group,
  // lands in He[2].
  he[static_cast<size_t>(k)] = &group;
}

// A turntable of every bike: the class picker of the player or the opponent
// with the four class groups under it.
template <class ClassPicker>
ClassPicker& BikeShow(Scene& s, const char* name, GameObject* parent, Vec3 at, bool forAI,
                      engine::Text* nameLabel) {
  GameObject& root = s.CreateObject(name, parent);
  // Relative to the parent, so a show belongs to its screen and is hidden along with it.
  root.transform().localPosition = at;
  auto& cp = root.AddComponent<ClassPicker>();
  cp.Loop = true;
  cp.RefreshInDragObject = true;
  // The numbers 0 to 3 choose the catalogue class, and the picker type beside each has to be the
  // one for that class. They match the BikeCount calls that give the controller its totals;
  // swapping two here would show one class's models under the other's picker.
  ClassGroup<ChonXe_Open>(s, root, cp.He, 0, forAI, nameLabel);
  ClassGroup<ChonXe_Ogirinal>(s, root, cp.He, 1, forAI, nameLabel);
  ClassGroup<ChonXe_TwoStroke>(s, root, cp.He, 2, forAI, nameLabel);
  ClassGroup<ChonXe_TwoValve>(s, root, cp.He, 3, forAI, nameLabel);
  return cp;
}

// Adds the picker to `parent` itself instead of making a new object, so the rider models share
// that object's place and movement. On the main menu this is what makes the rider turn with the
// bike.
ChonNhanVat& RiderShow(Scene& s, GameObject& parent, bool forAI, const MenuData& d) {
  auto& cn = parent.AddComponent<ChonNhanVat>();
  cn.Loop = true;
  cn.ForAI = forAI;
  cn.TongSoChar = static_cast<int>(d.riders.size());
  // Sized to the riders before the loop, which assigns by index; slot i and the model's variant
  // are the same number.
  cn.ListChar.assign(d.riders.size(), nullptr);
  for (size_t i = 0; i < d.riders.size(); ++i)
    cn.ListChar[i] = &Model(s, d.riders[i], &parent, "rider", static_cast<int>(i), 0);
  return cn;
}

// Puts the name of the shown entry of a model list on a label (the rider
// picker shows models only).
class ShownName : public engine::Component {
 public:
  // Points at the picker's own list and is not a copy, so the picker has to live as long as this
  // component. Update does nothing while either pointer is null.
  const std::vector<GameObject*>* list = nullptr;
  engine::Text* label = nullptr;
  void Update() override {
    if (!list || !label) return;
    for (GameObject* o : *list)
      if (o && o->activeSelf()) {
        // The first active entry wins, and the text is written only when it differs. With no entry
        // active the label keeps the last name.
        if (label->text != o->name) label->text = o->name;
        return;
      }
  }
};

// A short notice that a choice was taken (USE): shown, then gone after a
// moment of game time.
class UsedNotice : public engine::Component {
 public:
  float seconds = 1.2f;
  void Flash() {
    gameObject().SetActive(true);
    // Drops a Hide still pending from an earlier tap, so each tap gets the full time. A second USE
    // 1.0 s after the first keeps the notice up until 2.2 s; with the old timer left running it
    // would vanish at 1.2 s.
    CancelInvoke("Hide");
    Invoke<&UsedNotice::Hide>("Hide", seconds);
  }
  void Hide() { gameObject().SetActive(false); }
};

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

// Turns its object about its own vertical axis, on game time.
class Turntable : public engine::Component {
 public:
  float DegreesPerSecond = 30;
  // Speed times the tick's length keeps the turn independent of the tick rate: 30 degrees per
  // second over a tick of 0.02 s is 0.6 degrees.
  void Update() override { transform().Rotate({0, time().deltaTime() * DegreesPerSecond, 0}); }
};

// The how-to-play cards over the main menu: NEXT walks through them, SKIP
// (or the last card's button) puts the menu back.
class GuideCards : public engine::Component {
 public:
  GameObject* Panel = nullptr;
  GameObject* MenuButtons = nullptr;  // hidden while the guide is up
  // In the order they are walked through; ShowCard uses the position as the card number and
  // follows each pointer without a null check.
  std::vector<GameObject*> Cards;
  engine::Text* NextCaption = nullptr;
  engine::Text* Counter = nullptr;

  // Starts from the first card on each opening, wherever an earlier visit ended, because
  // ShowCard(0) resets shown_.
  void Open() {
    if (MenuButtons) MenuButtons->SetActive(false);
    if (Panel) Panel->SetActive(true);
    ShowCard(0);
  }
  // With three cards, shown_ at 0 or 1 moves on and at 2 closes the guide. The size is cast to int
  // so the comparison stays signed.
  void Next() {
    if (shown_ + 1 < static_cast<int>(Cards.size())) ShowCard(shown_ + 1);
    else Close();
  }
  void Close() {
    if (Panel) Panel->SetActive(false);
    if (MenuButtons) MenuButtons->SetActive(true);
  }
  int shown() const { return shown_; }

 private:
  void ShowCard(int i) {
    shown_ = i;
    // Switches each card on every call, on or off, so exactly one stays visible whatever was
    // showing before.
    for (size_t k = 0; k < Cards.size(); ++k) Cards[k]->SetActive(static_cast<int>(k) == i);
    // For three cards, i = 2 gives 3 == 3: the button reads GOT IT and the counter 3 / 3. Going
    // back to card 0 sets NEXT again, so a reopened guide does not keep the old caption.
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
  // Yes runs the given step and leaves the question up, unlike no. That suits the two uses, which
  // reload the menu or ask the game to quit; a step that stays on the menu would have to close the
  // panel and bring the buttons back itself.
  ButtonAt(s, (prefix + "_yes").c_str(), &panel, kBottom, {-200, -50}, {340, 110}, yes,
           std::move(onYes));
  // Keeps references to the sounds and to both objects, so these must be scene objects and not
  // locals of the caller.
  ButtonAt(s, (prefix + "_no").c_str(), &panel, kBottom, {200, -50}, {340, 110}, no,
           [&snd, &panel, &menuButtons] {
             snd.BackPlay();
             panel.SetActive(false);
             menuButtons.SetActive(true);
           });
  panel.SetActive(false);
}

// Runs `f` only when the toggle went on (switch-off events do nothing).
std::function<void(bool)> WhenOn(std::function<void()> f) {
  // A toggle's handlers hear both directions. When a choice moves from EASY to HARD and both
  // toggles report it, the unfiltered click would sound twice. `f` is moved into the returned
  // function, so the caller may pass a temporary.
  return [f = std::move(f)](bool on) {
    if (on) f();
  };
}

// The three class toggles of a class panel (ChonHe_UI or ChonHeAI_UI): each
// runs its enable step, then `onChosen` when it went on.
template <class Panel>
void ClassToggles(Scene& s, GameObject& panelObj, Panel& panel, const char* prefix, float y,
                  std::function<void()> onChosen) {
  // The four arrays are read with the same index, so a change of order has to be made in all of
  // them. BikeShow builds a fourth class group, which gets no toggle here.
  const char* suffixes[3] = {"open", "ogirinal", "twostroke"};
  const char* captions[3] = {"OPEN", "ORIGINAL", "2-STROKE"};
  GameObject** slots[3] = {&panel.OpenUI, &panel.OgirinalUI, &panel.TwostrokeUI};
  // Member pointers let one loop serve both panel types: Panel only has to offer these three
  // functions and the three slots above, with no common base needed.
  void (Panel::*ops[3])() = {&Panel::enableOpenToggle, &Panel::enableOgirinalToggle,
                             &Panel::enableTwoStrokeToggle};
  for (int i = 0; i < 3; ++i) {
    std::string name = std::string(prefix) + suffixes[i];
    // Centres at -330, 0 and 330 with a width of 300 leave gaps of 30 and keep the row in the
    // middle of the screen.
    auto& t = ToggleAt(s, name.c_str(), &panelObj, kTop, {-330.0f + 330.0f * i, y}, {300, 80},
                       captions[i]);
    *slots[i] = &t.gameObject();
    // A local copy for the handler to keep, since the array is gone by the time a toggle is
    // tapped.
    auto op = ops[i];
    // Pushed ahead of onChosen so the class is applied before anything reacts to it. The new value
    // is ignored, so this step also runs when the toggle goes off.
    t.onValueChanged.push_back([&panel, op](bool) { (panel.*op)(); });
    t.onValueChanged.push_back(WhenOn(onChosen));
  }
}

}  // namespace

void BuildMenuScene(Scene& scene) {
  // Lives only while the scene is being built. Components get copies of its values, and no handler
  // below may hold a reference to it.
  const MenuData d;
  Scene& s = scene;

  // --- services: controller, loaders, sounds, camera -------------------------
  GameObject& controllerObj = s.CreateObject("UIControllers");
  auto& ui = controllerObj.AddComponent<UIControllers>();
  // Taken from the same catalogue calls that size the shows' model lists, so the controller's
  // totals and the models built agree when a bike is added.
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
  // Used only during this call, so capturing everything by reference does no harm. The pointer it
  // returns is to a child object of MenuSounds, which holds the AudioSource.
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
  // Comes after both positions are set, since the angle depends on them: the camera stands 1.8
  // high and 6 back from a point 0.7 high, so it looks down by about 10 degrees.
  camera.transform().LookAt(showPoint.transform());
  GameObject& floor = s.CreateObject("ShowroomFloor");
  // Lowered by half of its 0.1 thickness, which puts the top of the slab at y = 0, the height at
  // which the bike shows are placed.
  floor.transform().localPosition = {0, -0.05f, 0};
  auto& floorVis = floor.AddComponent<engine::Visual>();
  floorVis.kind = "showroom";
  floorVis.size = {30, 0.1f, 30};
  floorVis.color = {40, 44, 56, 255};

  GameObject& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>().stretch = true;

  // --- main menu ---------------------------------------------------------------
  GameObject& mainMenu = Screen(s, "MainMenuUI", &canvas);
  TextAt(s, "menu_title", &mainMenu, kTop, {0, 60}, {1000, 140}, "DRAG BIKE", 110, kGold);
  TextAt(s, "menu_level_caption", &mainMenu, kTopRight, {-200, 40}, {200, 70}, "LEVEL", 44, kDim);
  GameObject& menuLevel = TextAt(s, "menu_level", &mainMenu, kTopRight, {-40, 40}, {150, 70}, "",
                                 56, kGold);
  // The label starts empty, and LevelBoard is given the object it sits on as its text, so label
  // and component go together. The championship screen repeats this with a label of its own.
  menuLevel.AddComponent<LevelBoard>().LevelText = &menuLevel;

  // A stretched parent just for the buttons, so a question, the guide or the settings can hide
  // them with one call while the title and the level stay up.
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
  // The turning object hangs under ShowXeMainMenu, which itself stays still. That base is what the
  // settings screen covers, so bike and rider disappear together without stopping or touching the
  // turntable.
  auto& menuShow = BikeShow<ChonHe>(s, "ShowXeMainMenuTurn", &menuShowBase, d.menuShowAt, false,
                                    menuBikeName);
  menuShow.gameObject().AddComponent<Turntable>().DegreesPerSecond = d.menuShowTurn;
  RiderShow(s, menuShow.gameObject(), false, d);

  GameObject& resetConfirm = s.CreateObject("reset_confirm", &mainMenu);
  Rect(resetConfirm, kCentre, kCentre, {0, 0}, {900, 420});
  resetConfirm.AddComponent<engine::Image>().color = kPanel;
  GameObject& quitConfirm = s.CreateObject("quit_confirm", &mainMenu);
  Rect(quitConfirm, kCentre, kCentre, {0, 0}, {900, 420});
  quitConfirm.AddComponent<engine::Image>().color = kPanel;
  GameObject& guidePanel = s.CreateObject("guide", &mainMenu);
  Rect(guidePanel, kCentre, kCentre, {0, 40}, {1200, 640});
  guidePanel.AddComponent<engine::Image>().color = {15, 20, 30, 240};

  // --- screens (built before their handlers, which refer to them) --------------
  GameObject& champ = Screen(s, "ChampionRaceUI", &canvas);
  GameObject& raceSet = Screen(s, "RaceSettingUI", &canvas);
  GameObject& garage = Screen(s, "GarageUI", &canvas);
  GameObject& rider = Screen(s, "ChangeCharacterUI", &canvas);
  GameObject& tool = Screen(s, "ToolUI", &canvas);

  // --- championship -------------------------------------------------------------
  Title(s, "champ_title", &champ, "CHAMPIONSHIP");
  TextAt(s, "champ_level_caption", &champ, kTop, {-80, 150}, {200, 70}, "LEVEL", 44, kDim);
  GameObject& champLevel = TextAt(s, "champ_level", &champ, kTop, {80, 150}, {120, 70}, "", 56,
                                  kGold);
  champLevel.AddComponent<LevelBoard>().LevelText = &champLevel;
  auto* champPlayerName =
      TextAt(s, "champ_player_bike", &champ, kBottom, {-360, -260}, {600, 70}, "", 48)
          .GetComponent<engine::Text>();
  TextAt(s, "champ_vs", &champ, kBottom, {0, -260}, {120, 70}, "VS", 52, kGold);
  auto* champAIName = TextAt(s, "champ_ai_bike", &champ, kBottom, {360, -260}, {600, 70}, "", 48)
                          .GetComponent<engine::Text>();
  // Both badges lie on the same spot, so only one may be visible at a time; UIControllers gets the
  // two as Sprite201m and Sprite402m.
  GameObject& badge201 = TextAt(s, "Sprite201m", &champ, kTop, {0, 240}, {260, 80}, "201 m", 52);
  badge201.AddComponent<engine::Image>().sprite = "badge";
  GameObject& badge402 = TextAt(s, "Sprite402m", &champ, kTop, {0, 240}, {260, 80}, "402 m", 52);
  badge402.AddComponent<engine::Image>().sprite = "badge";
  // Side on and nose to nose: the models' front is +z, away from the camera.
  BikeShow<ChonHe>(s, "ChampPlayerShow", &champ, {-1.6f, 0, 0}, false, champPlayerName)
      .transform()
      .localRotation = engine::Quat::Euler(0, 90, 0);
  // The mirror image of the player's show: that one stands at x = -1.6 turned by 90 degrees to
  // face right, this one at 1.6 turned by -90 to face left.
  BikeShow<ChonHe_AI>(s, "ChampAIShow", &champ, {1.6f, 0, 0}, true, champAIName)
      .transform()
      .localRotation = engine::Quat::Euler(0, -90, 0);
  ButtonAt(s, "champ_back", &champ, kTopLeft, {40, 40}, {260, 90}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.btn_Back_ChampionRace();
  });
  ButtonAt(s, "champ_start", &champ, kBottom, {0, -60}, {420, 120}, "START", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartChampionMode();
  });

  // --- race settings ---------------------------------------------------------------
  Title(s, "race_title", &raceSet, "RACE SETTINGS");
  auto* aiName = TextAt(s, "ai_bike_name", &raceSet, kTop, {0, 330}, {700, 70}, "", 50)
                     .GetComponent<engine::Text>();
  TextAt(s, "ai_caption", &raceSet, kTop, {0, 150}, {400, 60}, "OPPONENT", 40, kDim);
  // ChonHe_AI and forAI = true go together: the first picks the opponent's class picker, the
  // second marks the four groups under it. Setting just one would mix the player's and the
  // opponent's sides.
  auto& aiShow = BikeShow<ChonHe_AI>(s, "ShowXeAI", &raceSet, {0, 0, 0}, true, aiName);
  // The opponent's rider stands beside the turning bike.
  GameObject& aiRider = s.CreateObject("ShowAIRider", &raceSet);
  aiRider.transform().localPosition = {1.5f, 0, 0.4f};
  RiderShow(s, aiRider, true, d);
  ButtonAt(s, "ai_prev", &raceSet, kCentre, {-560, -40}, {120, 120}, "<", [&ui, &snd] {
    snd.ChosePlay();
    ui.ChangePreAI();
  });
  ButtonAt(s, "ai_next", &raceSet, kCentre, {560, -40}, {120, 120}, ">", [&ui, &snd] {
    snd.ChosePlay();
    ui.ChangeNextAI();
  });
  GameObject& aiPanelObj = s.CreateObject("ai_class_panel", &raceSet);
  aiPanelObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& aiPanel = aiPanelObj.AddComponent<ChonHeAI_UI>();
  ClassToggles(s, aiPanelObj, aiPanel, "ai_class_", 220, [&snd] { snd.ChonHePlay(); });
  aiPanel.ChonheAIController = &aiShow.gameObject();
  aiPanel.UIcontroller = &controllerObj;

  // Distance and difficulty make one row centred on the screen (-575..575).
  TextAt(s, "dist_caption", &raceSet, kBottom, {-345, -275}, {460, 50}, "DISTANCE", 36, kDim);
  // Each caption is centred over its own toggles: 255 is the middle of the three difficulty
  // toggles, and -345 is halfway between the distance toggles at -465 and -225.
  TextAt(s, "level_caption", &raceSet, kBottom, {255, -275}, {640, 50}, "DIFFICULTY", 36, kDim);
  auto& dist = raceSet.AddComponent<DistanceSettingUI>();
  // With a width of 220 this one spans -575 to -355 and the next -335 to -115. The 200-wide
  // difficulty toggles run from -65 to 575, so a change of one width shifts the balance of the
  // whole row.
  auto& near = ToggleAt(s, "dist_near", &raceSet, kBottom, {-465, -180}, {220, 80}, "201 m");
  auto& far = ToggleAt(s, "dist_far", &raceSet, kBottom, {-225, -180}, {220, 80}, "402 m");
  dist.NearDistanceUI = &near.gameObject();
  dist.FarDistanceUI = &far.gameObject();
  // The new value is ignored, so the step runs on switching off as well; the click added below is
  // limited to switching on.
  near.onValueChanged.push_back([&dist](bool) { dist.enableNearDistanceToggle(); });
  far.onValueChanged.push_back([&dist](bool) { dist.enableFarDistanceToggle(); });
  auto& lvl = raceSet.AddComponent<LevelSetting_UI>();
  auto& easy = ToggleAt(s, "level_easy", &raceSet, kBottom, {35, -180}, {200, 80}, "EASY");
  auto& medium = ToggleAt(s, "level_medium", &raceSet, kBottom, {255, -180}, {200, 80}, "MEDIUM");
  auto& hard = ToggleAt(s, "level_hard", &raceSet, kBottom, {475, -180}, {200, 80}, "HARD");
  lvl.EazyUI = &easy.gameObject();
  lvl.MediumUI = &medium.gameObject();
  lvl.Hard_UI = &hard.gameObject();
  easy.onValueChanged.push_back([&lvl](bool) { lvl.enableEazyToggle(); });
  medium.onValueChanged.push_back([&lvl](bool) { lvl.enableMediumToggle(); });
  hard.onValueChanged.push_back([&lvl](bool) { lvl.enableHardToggle(); });
  // Pushed after the enable steps, so the choice is applied before its click is asked for. The
  // list holds pointers because an initializer list cannot hold references.
  for (auto* t : {&near, &far, &easy, &medium, &hard})
    t->onValueChanged.push_back(WhenOn([&snd] { snd.ChosePlay(); }));
  // The distances in the player's units wherever the menu names them.
  auto& units = s.CreateObject("UnitLabels").AddComponent<UnitLabels>();
  // The distance goes in as a number beside the label, since the caption alone is only text. A new
  // distance label has to be added here as well, or it keeps the metres it was built with.
  units.AddDistance(*near.gameObject().GetComponent<engine::Text>(), 201);
  units.AddDistance(*far.gameObject().GetComponent<engine::Text>(), 402);
  units.AddDistance(*badge201.GetComponent<engine::Text>(), 201);
  units.AddDistance(*badge402.GetComponent<engine::Text>(), 402);
  // RACE and SOLO share the start sound and mirror each other around the centre; they differ only
  // in the controller call.
  ButtonAt(s, "btn_start_race", &raceSet, kBottom, {-180, -40}, {320, 100}, "RACE", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartRace();
  });
  ButtonAt(s, "btn_start_solo", &raceSet, kBottom, {180, -40}, {320, 100}, "SOLO", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartSingleMode();
  });

  // --- garage ---------------------------------------------------------------------
  Title(s, "garage_title", &garage, "GARAGE");
  auto* garageName = TextAt(s, "garage_bike_name", &garage, kTop, {0, 250}, {700, 70}, "", 52)
                         .GetComponent<engine::Text>();
  auto& garageShow =
      BikeShow<ChonHe>(s, "ShowXeGarageObject", &garage, {0, 0, 0}, false, garageName);
  GameObject& garagePanelObj = s.CreateObject("garage_class_panel", &garage);
  garagePanelObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& garagePanel = garagePanelObj.AddComponent<ChonHe_UI>();
  // The panel gets the object that carries the class picker, not the picker itself, so the show
  // must already exist at this point.
  garagePanel.ChonheController = &garageShow.gameObject();
  garagePanel.UIcontroller = &controllerObj;

  GameObject& perfObj = s.CreateObject("perf_panel", &garage);
  Rect(perfObj, kBottomLeft, kBottomLeft, {40, -40}, {460, 270});
  perfObj.AddComponent<engine::Image>().color = kPanel;
  auto& perf = perfObj.AddComponent<OptionsBoxControllers>();
  // This panel takes the percentages shared with the race, while the tuning preview takes
  // CongtruGiatoc and CongtruMaxspeed. The two pairs have similar names and must not be swapped.
  perf.PhantramCongtruGiatoc = d.PhantramCongtruGiatoc;
  perf.PhantramCongtruMaxspeed = d.PhantramCongtruMaxspeed;
  TextAt(s, "perf_gears_caption", &perfObj, kTopLeft, {20, 15}, {240, 55}, "GEARS", 36, kDim);
  perf.GearText = &TextAt(s, "perf_gears", &perfObj, kTopLeft, {280, 15}, {120, 55}, "", 44);
  TextAt(s, "perf_accel_caption", &perfObj, kTopLeft, {20, 85}, {420, 40}, "ACCELERATION", 30,
         kDim);
  perf.AcceleratorSlider =
      &SliderAt(s, "perf_accel", &perfObj, kTopLeft, {20, 130}, {420, 30}, false).gameObject();
  TextAt(s, "perf_speed_caption", &perfObj, kTopLeft, {20, 170}, {420, 40}, "TOP SPEED", 30,
         kDim);
  perf.MaxspeedSlider =
      &SliderAt(s, "perf_speed", &perfObj, kTopLeft, {20, 215}, {420, 30}, false).gameObject();

  // The lock notice and the panel follow the new class.
  ClassToggles(s, garagePanelObj, garagePanel, "garage_class_", 150, [&ui, &perf, &snd] {
    // The lock check and the bars both depend on the class that the toggle's enable step has just
    // set, so neither may move into a handler that runs before it.
    ui.CheckLevelCanUse();
    perf.Refresh();
    snd.ChonHePlay();
  });
  ButtonAt(s, "garage_prev", &garage, kCentre, {-560, -40}, {120, 120}, "<", [&ui, &perf, &snd] {
    snd.ChosePlay();
    // Step first, refresh after: the other way round the panel would describe the bike shown
    // before the tap.
    ui.PreGarageUI_Button();
    perf.Refresh();
  });
  ButtonAt(s, "garage_next", &garage, kCentre, {560, -40}, {120, 120}, ">", [&ui, &perf, &snd] {
    snd.ChosePlay();
    ui.NextGarageUI_Button();
    perf.Refresh();
  });
  GameObject& garageUsed =
      TextAt(s, "garage_used", &garage, kTop, {0, 320}, {700, 60}, "NOW RIDING", 40, kGold);
  // Made before the USE button because that button's handler keeps a reference to it. The object
  // is hidden right after, and Flash switches it on itself.
  auto& garageUsedNotice = garageUsed.AddComponent<UsedNotice>();
  garageUsed.SetActive(false);
  auto& useBtn = ButtonAt(s, "garage_use", &garage, kBottomRight, {-40, -40}, {360, 110}, "USE",
                          [&ui, &perf, &snd, &garageUsedNotice] {
                            snd.UsePlay();
                            ui.UseGarage_Button();
                            perf.Refresh();
                            garageUsedNotice.Flash();
                          });
  GameObject& lock = s.CreateObject("garage_lock", &garage);
  // Shares its corner with USE and the YOUR BIKE badge and is wider than both. The controller
  // holds all three, and showing one calls for hiding the others.
  Rect(lock, kBottomRight, kBottomRight, {-40, -40}, {560, 110});
  lock.AddComponent<engine::Image>().color = kAlert;
  TextAt(s, "garage_lock_caption", &lock, kLeft, {20, 0}, {400, 80}, "LOCKED - REACH LEVEL", 36);
  GameObject& lockLevel =
      TextAt(s, "garage_lock_level", &lock, {1, 0.5f}, {-20, 0}, {110, 80}, "", 52, kGold);
  lock.SetActive(false);
  GameObject& garageCurrent = CurrentBadge(s, "garage_current", garage, "YOUR BIKE");

  // --- rider screen --------------------------------------------------------------------
  Title(s, "rider_title", &rider, "RIDER");
  GameObject& riderShow = s.CreateObject("ShowNhanVatObject", &rider);
  auto& riderPicker = RiderShow(s, riderShow, false, d);
  GameObject& riderName = TextAt(s, "rider_name", &rider, kTop, {0, 170}, {600, 80}, "", 56);
  auto& namer = riderName.AddComponent<ShownName>();
  // RiderShow named each model after its rider, so the name of the active object is the text to
  // show and no second list of names is needed.
  namer.list = &riderPicker.ListChar;
  namer.label = riderName.GetComponent<engine::Text>();
  ButtonAt(s, "rider_prev", &rider, kCentre, {-560, -40}, {120, 120}, "<", [&ui, &snd] {
    snd.ChosePlay();
    ui.PreChangeCharacterUI_Button();
  });
  ButtonAt(s, "rider_next", &rider, kCentre, {560, -40}, {120, 120}, ">", [&ui, &snd] {
    snd.ChosePlay();
    ui.NextChangeCharacterUI_Button();
  });
  GameObject& riderUsed =
      TextAt(s, "rider_used", &rider, kTop, {0, 240}, {700, 60}, "NOW RIDING", 40, kGold);
  // As in the garage, made ahead of the button that flashes it. Rider and garage have separate
  // notices, so a timer running on one screen does not affect the other.
  auto& riderUsedNotice = riderUsed.AddComponent<UsedNotice>();
  riderUsed.SetActive(false);
  auto& riderUse = ButtonAt(s, "rider_use", &rider, kBottomRight, {-40, -40}, {360, 110}, "USE",
                            [&ui, &snd, &riderUsedNotice] {
                              snd.UsePlay();
                              ui.UseChangeCharacter_Button();
                              riderUsedNotice.Flash();
                            });
  GameObject& riderCurrent = CurrentBadge(s, "rider_current", rider, "YOUR RIDER");

  // --- gear tuning -----------------------------------------------------------------------
  Title(s, "tuning_title", &tool, "TUNING");
  auto& toolShow = BikeShow<ChonHe>(s, "ShowXeToolUI", &tool, {0, 0, 0}, false, nullptr);
  auto& gears = tool.AddComponent<ChonGear_ToolUI>();
  GameObject& barObj = s.CreateObject("tuning_toolbar", &tool);
  barObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& bar = barObj.AddComponent<DragToolbar>();
  auto& slider = SliderAt(s, "tuning_slider", &barObj, kBottom, {0, -190}, {900, 60}, true);
  bar.ToolSlider = &slider.gameObject();
  // OnValueChange takes no argument, so the new value is dropped here and the toolbar is left with
  // ToolSlider to read it from. That is why ToolSlider is set first.
  slider.onValueChanged.push_back([&bar](float) { bar.OnValueChange(); });
  TextAt(s, "tuning_slider_low", &barObj, kBottom, {-330, -270}, {300, 40}, "TOP SPEED", 30, kDim);
  TextAt(s, "tuning_slider_high", &barObj, kBottom, {330, -270}, {300, 40}, "ACCELERATION", 30,
         kDim);
  GameObject& preview = s.CreateObject("tuning_preview", &tool);
  Rect(preview, kLeft, kLeft, {40, 0}, {420, 300});
  preview.AddComponent<engine::Image>().color = kPanel;
  auto& opt = preview.AddComponent<ToolOptionController>();
  opt.CongtruGiatoc = d.CongtruGiatoc;
  opt.CongtruMaxspeed = d.CongtruMaxspeed;
  TextAt(s, "tuning_gear_caption", &preview, kTopLeft, {20, 15}, {220, 60}, "GEAR", 40, kDim);
  opt.GearText = &TextAt(s, "tuning_gear_label", &preview, kTopLeft, {260, 15}, {120, 60}, "", 52,
                         kGold);
  TextAt(s, "tuning_accel_caption", &preview, kTopLeft, {20, 95}, {380, 40}, "ACCELERATION", 30,
         kDim);
  opt.AcceleratorSlider =
      &SliderAt(s, "tuning_accel_bar", &preview, kTopLeft, {20, 140}, {380, 30}, false)
           .gameObject();
  TextAt(s, "tuning_speed_caption", &preview, kTopLeft, {20, 190}, {380, 40}, "TOP SPEED", 30,
         kDim);
  opt.MaxspeedSlider =
      &SliderAt(s, "tuning_speed_bar", &preview, kTopLeft, {20, 235}, {380, 30}, false)
           .gameObject();
  {
    const char* captions[6] = {"I", "II", "III", "IV", "V", "VI"};
    GameObject** slots[6] = {&gears.GearI_UI,  &gears.GearII_UI, &gears.GearIII_UI,
                             &gears.GearIV_UI, &gears.GearV_UI,  &gears.GearVI_UI};
    void (ChonGear_ToolUI::*ops[6])() = {
        &ChonGear_ToolUI::enableGearI_Toggle,  &ChonGear_ToolUI::enableGearII_Toggle,
        &ChonGear_ToolUI::enableGearIII_Toggle, &ChonGear_ToolUI::enableGearIV_Toggle,
        &ChonGear_ToolUI::enableGearV_Toggle,  &ChonGear_ToolUI::enableGearVI_Toggle};
    for (int i = 0; i < 6; ++i) {
      std::string name = "tuning_gear" + std::to_string(i + 1);
      // Centres run from -425 to 425 in steps of 170, which leaves 20 between toggles of 150 and
      // centres a row of six. Opening the screen lays the row out again for bikes with fewer
      // gears.
      auto& t = ToggleAt(s, name.c_str(), &tool, kTop, {-425.0f + 170.0f * i, 150}, {150, 90},
                         captions[i]);
      *slots[i] = &t.gameObject();
      auto op = ops[i];
      t.onValueChanged.push_back([&gears, op](bool) { (gears.*op)(); });
      t.onValueChanged.push_back(WhenOn([&snd] { snd.ChosePlay(); }));
    }
  }
  gears.ToolBar = &barObj;
  gears.ToolOption = &preview;
  ButtonAt(s, "tuning_reset", &tool, kBottomRight, {-40, -40}, {300, 100}, "RESET", [&bar, &snd] {
    snd.UsePlay();
    bar.ResetValue();
  });
  // The tuning screen has its own button in the place where the shared one stands on other
  // screens, so the two should not be visible together.
  ButtonAt(s, "tuning_back", &tool, kTopLeft, {40, 40}, {260, 90}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.MainMenuON();
  });

  // --- shared back button -------------------------------------------------------------------
  auto& back = ButtonAt(s, "btn_back", &canvas, kTopLeft, {40, 40}, {260, 90}, "BACK",
                        [&ui, &snd, &garage, &rider] {
                          snd.BackPlay();
                          // Garage and rider have their own way out, which restores the stored
                          // choice after browsing; going straight to the main menu would skip
                          // that. Anything else that uses this button, such as the race settings,
                          // has nothing to restore.
                          if (garage.activeSelf()) ui.btn_Garage_Back();
                          else if (rider.activeSelf()) ui.btn_ChangeCharacter_Back();
                          else ui.MainMenuON();
                        });

  // --- main-menu buttons --------------------------------------------------------------------
  // A column on the left, clear of the turning show.
  auto menuButton = [&](const char* name, const char* caption, float y, std::function<void()> f) {
    // `f` is copied into the handler, which outlives this call; the sounds are held by reference.
    // The column is measured from the middle of the left edge, and steps of about 105 leave some
    // 15 between buttons 90 high.
    ButtonAt(s, name, &menuButtons, kLeft, {60, y}, {520, 90}, caption, [&snd, f] {
      snd.MainmenuPlay();
      f();
    });
  };
  menuButton("btn_race", "RACE", -262, [&ui, &dist, &lvl, &aiPanel, &s] {
    // The screen goes up first, and its toggles are then brought in line with the stored settings,
    // so they are right on each visit and not just the first.
    ui.RaceSettingON();
    dist.RefreshDistanceSetting();
    // The toggles show the stored difficulty; anything they cannot show
    // falls back to medium.
    int level = s.game().store().GetInt(Keys::RaceLevel);
    // A stored 0, 1 or 2 goes to enableToggle; a 3 or a -1 has no toggle here and takes the other
    // branch.
    if (level >= 0 && level <= 2) lvl.enableToggle(level);
    else lvl.RefreshLevelSetting();
    // The building code sets the panel's OpenUI but not OpenToggle, so the pointer may still be
    // null here; the stored class is then simply not shown yet.
    if (aiPanel.OpenToggle) aiPanel.enableToggle(s.game().store().GetInt(Keys::HeAI));
  });
  menuButton("btn_championship", "CHAMPIONSHIP", -157, [&ui] { ui.ChampionRaceON(); });
  // Kept in a variable because it is needed twice: for the GARAGE button and for reopening the
  // garage after a stay in the background. It holds only references, so copying it is cheap.
  auto openGarage = [&ui, &garagePanel, &perf] {
    ui.GarageON();
    garagePanel.EnableHePlayerToggle();
    // Last, so the bars describe the class and bike that the two calls before have settled.
    perf.Refresh();
  };
  menuButton("btn_garage", "GARAGE", -52, openGarage);
  menuButton("btn_rider", "RIDER", 52, [&ui] { ui.ChangeCharacterON(); });
  menuButton("btn_tuning", "TUNING", 157, [&ui, &gears] {
    ui.ToolUION();
    // Must come before the layout below, which counts the toggles that are active.
    gears.SetAmountToggle();  // the bike in use may have another gear count now
    gears.enableToggle(0);
    // Keep the shown gear toggles centred as a row.
    GameObject* row[6] = {gears.GearI_UI,  gears.GearII_UI, gears.GearIII_UI,
                          gears.GearIV_UI, gears.GearV_UI,  gears.GearVI_UI};
    int shown = 0;
    // Each active toggle adds 1, and a null slot adds 0.
    for (GameObject* o : row) shown += o && o->activeSelf();
    // Half the row's width to the left of centre: five toggles start at -85 * 4 = -340 and end at
    // 340, while six start at -425, the places they were built with.
    float x = -85.0f * static_cast<float>(shown - 1);
    for (GameObject* o : row)
      if (o && o->activeSelf()) {
        // Only x moves; the height set at building stays. Hidden toggles are skipped and use up no
        // step, so they leave no gap.
        o->GetComponent<engine::RectTransform>()->offset.x = x;
        x += 170;
      }
  });
  ButtonAt(s, "btn_reset", &menuButtons, kBottomLeft, {40, -40}, {420, 80}, "RESET PROGRESS",
           [&snd, &resetConfirm, &menuButtons] {
             snd.MainmenuPlay();
             // The buttons go away while the question is up, so nothing behind it can be tapped;
             // KEEP brings them back.
             menuButtons.SetActive(false);
             resetConfirm.SetActive(true);
           });
  // The slider's handle overhangs its bar: keep it clear of the edge.
  scene_kit::SoundControls(s, &menuButtons, kBottomRight, kBottomRight, {-70, -40});
  Question(s, snd, resetConfirm, menuButtons, "reset", "ERASE ALL PROGRESS AND SETTINGS?", 46,
           "RESET",
           [&ui, &snd, &s] {
             snd.UsePlay();
             // Erased before the load, so the new menu cannot start from the old values. The
             // captured objects belong to the scene being replaced, so nothing that uses them
             // should be added after the load.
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
    // The title and line names repeat on each card, so a search by name has to start from the
    // card; only the cards themselves are numbered.
    TextAt(s, "guide_title", &card, kTop, {0, 40}, {1100, 90}, d.guide[i].title, 60, kGold);
    // Four lines land at y = 150, 222, 294 and 366. The last one, l = 3, satisfies 3 + 1 == 4 and
    // comes out dim.
    for (size_t l = 0; l < d.guide[i].lines.size(); ++l)
      TextAt(s, "guide_line", &card, kTop, {0, 150 + 72.0f * static_cast<float>(l)}, {1100, 64},
             d.guide[i].lines[l], 40, l + 1 == d.guide[i].lines.size() ? kDim : kWhite);
    guide.Cards.push_back(&card);
  }
  // Empty until Open runs ShowCard, which writes 1 / 3.
  guide.Counter = TextAt(s, "guide_counter", &guidePanel, kBottom, {0, -60}, {200, 60}, "", 36, kDim)
                      .GetComponent<engine::Text>();
  ButtonAt(s, "guide_skip", &guidePanel, kBottomLeft, {40, -40}, {300, 100}, "SKIP",
           [&snd, &guide] {
             snd.BackPlay();
             guide.Close();
           });
  // The button's own Text is kept because ShowCard changes its caption between NEXT and GOT IT.
  guide.NextCaption = ButtonAt(s, "guide_next", &guidePanel, kBottomRight, {-40, -40}, {300, 100},
                               "NEXT",
                               [&snd, &guide] {
                                 snd.ChosePlay();
                                 guide.Next();
                               })
                          .gameObject()
                          .GetComponent<engine::Text>();
  // The three cards are still active and lie on top of each other here. Hiding the panel covers
  // that until ShowCard leaves just one of them on.
  guidePanel.SetActive(false);
  menuButton("btn_guide", "HOW TO PLAY", 262, [&guide] { guide.Open(); });

  // The player's settings stand in for the menu's buttons, as the guide does;
  // after an import has reloaded the menu they are open on its answer.
  auto& settings = BuildSettingsScreen(s, mainMenu, {0, 80}, false, &snd);
  // The show is listed beside the buttons because it hangs from the main menu and would not be
  // hidden with them.
  settings.Covers = {&menuButtons, &menuShowBase};
  // Has to follow Covers: when it opens the screen at once, the list of what to hide must already
  // be there.
  settings.ReopenAfterImport();
  menuButton("btn_settings", "SETTINGS", 367, [&settings] { settings.Open(); });

  // Desktop only: a window can close itself, a browser page cannot.
  if (s.game().canQuit()) {
    // Where BACK stands on the other screens.
    ButtonAt(s, "btn_quit", &menuButtons, kTopLeft, {40, 40}, {260, 90}, "QUIT",
             [&snd, &quitConfirm, &menuButtons] {
               snd.MainmenuPlay();
               menuButtons.SetActive(false);
               quitConfirm.SetActive(true);
             });
    // Same question helper as the reset, so STAY closes it and brings the buttons back.
    Question(s, snd, quitConfirm, menuButtons, "quit", "QUIT DRAG BIKE?", 52, "QUIT",
             [&s] { s.game().RequestQuit(); }, "STAY");
  }
  // The panel exists even where the game cannot quit and no question is put on it, so this line is
  // what keeps an empty box off the menu there.
  quitConfirm.SetActive(false);

  auto& keeper = controllerObj.AddComponent<LeaveOnQuit>();
  // The garage reopens through openGarage and not GarageON alone, so its class toggles and
  // performance bars are set up again as they are after a tap on the button.
  keeper.screens = {
      {&garage, [&ui] { ui.btn_Garage_Back(); }, openGarage},
      {&champ, [&ui] { ui.btn_Back_ChampionRace(); }, [&ui] { ui.ChampionRaceON(); }},
      {&rider, [&ui] { ui.btn_ChangeCharacter_Back(); }, [&ui] { ui.ChangeCharacterON(); }},
  };
  // Called directly instead of being left to the loaders' own updating, since after a quit there
  // may be no further tick to do it. Both sides are refreshed because the championship screen
  // shows both bikes.
  keeper.afterBack = [&playerLoader, &aiLoader] {
    playerLoader.UpdateDragInf();
    aiLoader.UpdateDragInf();
  };

  // --- controller references ------------------------------------------------------------------
  ui.MainMenuUI = &mainMenu;
  // These pointers are set last because they need all the screens. The handlers above hold `ui` by
  // reference and not a copy, so they find the pointers filled in when a tap comes, though they
  // were wired earlier.
  ui.ChampionRaceUI = &champ;
  ui.Sprite201m = &badge201;
  ui.Sprite402m = &badge402;
  ui.RaceSettingUI = &raceSet;
  ui.ShowXeAI = &aiShow.gameObject();
  ui.GarageUI = &garage;
  ui.ShowXeGarageObject = &garageShow.gameObject();
  ui.GarageUseButton = &useBtn.gameObject();
  ui.GarageCurrentUI = &garageCurrent;
  ui.RiderUseButton = &riderUse.gameObject();
  ui.RiderCurrentUI = &riderCurrent;
  ui.ActiveLevelUI = &lock;
  ui.AcctiveLevelText = &lockLevel;
  ui.ChangeCharacterUI = &rider;
  ui.ShowNhanVatObject = &riderShow;
  ui.BackButton = &back.gameObject();
  ui.ToolUI = &tool;
  ui.ShowXeToolUI = &toolShow.gameObject();

  // Every screen but the main menu waits hidden; the controller's start
  // switches to the main menu anyway.
  for (GameObject* o : {&champ, &raceSet, &garage, &rider, &tool, &back.gameObject()})
    o->SetActive(false);
}
