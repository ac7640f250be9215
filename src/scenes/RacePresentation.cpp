// Race presentation of "2k": riders, HUD, camera control, engine-sound sets,
// exhaust, wheels and scenery, hung off the objects the race builder made.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/DragBike.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "presentation/CameraController.h"
#include "presentation/Character.h"
#include "presentation/ChonBangQuangCao.h"
#include "presentation/DanHoi.h"
#include "presentation/DanhSachDanHoi.h"
#include "presentation/FPSdisplay.h"
#include "presentation/FalseStartTell.h"
#include "presentation/GhostRider.h"
#include "presentation/HudFlash.h"
#include "presentation/Khoi.h"
#include "presentation/KhoiController.h"
#include "presentation/LaunchVerdict.h"
#include "presentation/PracticeRun.h"
#include "presentation/LanBanhXe.h"
#include "presentation/NhanDoi.h"
#include "presentation/RacePrompts.h"
#include "presentation/StartusBar.h"
#include "presentation/sound3D.h"
#include "race/AIcontroller.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/ShiftWindow.h"
#include "race/TimeSlip.h"
#include "scenes/BikeLooks.h"
#include "scenes/RaceSceneParts.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

namespace {

// ---------------------------------------------------------------------------
// Scene data of the presentation, all in one place.
// ---------------------------------------------------------------------------

// Engine sound per class. Levels in dB (-80 silent). The loops play at the
// class's idle rate (the synthesiser's engine note is 100 Hz at rate 1) and the
// mixer's pitches are octaves above that: a phone speaker carries 80 to 600 Hz,
// idle to the limiter. The running pitch spans 5 to 6 octaves over a gear's
// speed share: a gear is entered at about 82 % of its top speed (the median
// ratio of one gear's top speed to the next's in the catalogue; closer in the
// classes with more gears), so a gear pulls through about an octave, and a
// shift dips to the share `daSoShare` for its one step. The running loop peaks a little under 0 dB so the one-shots can
// sit on top; the rev loop starts quieter than idle, so a blip swells out of it.
struct SoundClass {
  const char* tag;          // clip suffix ":<class>" the synthesiser keys its voice on
  float Vol;                // master level
  float volGaAnti;          // idle
  float AmPhuMin, AmPhuMax;  // one-shots, by revs / speed share
  float TocDoNet;           // rev loop rise, dB per second
  float AmNetMin, AmNetMax;
  float idleRate;           // loop rate of the class's biggest engine at idle
  float PitchNetMin, PitchNetMax;  // octaves above idle
  float AmChayMin, AmChayMax;
  float PitchChayMin, PitchChayMax;
  float daSoShare;          // the shift step sounds at this share of the running range
};
constexpr SoundClass kSoundClass[4] = {
    // Open: big four-strokes, deep and loud.
    {"0", 0.0f, -12.0f, -10.0f, -2.0f, 36.0f, -20.0f, -4.0f, 0.80f, 0.30f, 2.75f, -16.0f, -2.0f,
     -2.40f, 2.60f, 0.70f},
    // Ogirinal: stock bikes, a little quieter and narrower.
    {"1", -2.0f, -14.0f, -12.0f, -4.0f, 30.0f, -22.0f, -6.0f, 0.88f, 0.30f, 2.60f, -18.0f, -4.0f,
     -3.05f, 2.45f, 0.70f},
    // TwoStroke: light and buzzy, idles high and revs up fast.
    {"2", -1.0f, -13.0f, -9.0f, -2.0f, 48.0f, -20.0f, -3.0f, 1.05f, 0.35f, 2.45f, -16.0f, -2.0f,
     -3.65f, 2.35f, 0.70f},
    // TwoValve: no bikes in the catalogue; kept so a future bike gets a sound.
    {"3", -2.0f, -14.0f, -12.0f, -4.0f, 32.0f, -22.0f, -6.0f, 0.85f, 0.30f, 2.65f, -18.0f, -4.0f,
     -3.00f, 2.50f, 0.70f},
};
// Per bike, from its catalogue numbers: a higher top speed means a bigger
// engine (deeper, a touch louder); a stronger first gear revs up faster.
constexpr float kTopSpeedSmall = 150, kTopSpeedBig = 190;
constexpr float kSmallEngineRise = 0.20f;  // octaves: the smallest engine of a class sounds higher
constexpr float kBigEngineExtraDb = 1.5f;
constexpr float kGainSoft = 3.0f, kGainHard = 5.8f;
constexpr float kHardGainRevRise = 16.0f;  // extra dB per second
constexpr float kReleaseLength = 0.6f, kLaunchLength = 1.2f, kFinishLength = 1.6f;  // s
// Tyre chirp at the launch: loudness and length grow with the launch charge.
constexpr float kChirpVolume = 0.8f;
constexpr float kChirpShortest = 0.15f, kChirpLongest = 0.6f;  // s

// Distance volume: the opponent is heard at its own level when level with the
// player (the lanes are 4.4 apart: under 1 dB off) and 24 dB down, faint but
// still there, from 120 units apart (about 0.8 s at race pace).
constexpr float kVolThapNhat = -24.0f;
constexpr float kKhoangcachXanhat = 120.0f;

// Camera: a 25-unit window (about 0.15 s of race either side of the player,
// a dozen bike lengths) and a swing of 0.5 blend per second, so the opening
// swing from behind to level takes a second, about the length of first gear.
// Anchors are in the player bike's frame, +x towards the player's outer side
// (away from the opponent's lane; mirrored with the lanes); the backward one
// is where the camera waits through the countdown, so the launch does not jump.
constexpr float kDistanceRotation = 25.0f;
constexpr float kTocDoXoayGoc = 0.5f;
constexpr Vec3 kCamForwardPos{4.2f, 2.0f, 6.0f};  // ahead, outer side, looking back at the rider
constexpr Vec3 kCamForwardLook{0.0f, 0.8f, 0.0f};
// Mid-swing the straight blend passes beside the rider; this far from the
// rider's middle the rider and bike stay under a third of the picture's height.
// No further out than 5 to the side, clear of the tree rows (9 from the
// middle of the strip, the player's lane 2.2 out): higher instead.
constexpr float kCamMinDistance = 7.0f;
constexpr float kCamMaxSide = 5.4f;
// Behind and above, half way across to the opponent's lane, looking down the
// strip: both bikes in sight between the race controls.
constexpr Vec3 kCamBackwardPos{-1.1f, 2.9f, -8.0f};
constexpr Vec3 kCamBackwardLook{-1.1f, 1.0f, 8.0f};

// Exhaust: puffs start at 1.0 and lose 0.125 per 0.1 s step: eight steps,
// gone 0.7 s after the throttle is let go, so a quick second blip overlaps
// the last puff (binary-exact steps, no stray ninth step).
constexpr float kPuffSize = 1.0f;
constexpr float kFadeSpeed = 0.125f;
constexpr Vec3 kPipe{0.22f, 0.45f, -0.95f};  // on the bike model

// Wheels on the bike model.
constexpr Vec3 kFrontWheel{0, 0.33f, 0.72f}, kRearWheel{0, 0.33f, -0.68f};
constexpr Vec3 kWheelSize{0.12f, 0.66f, 0.66f};

// Scenery rows along the strip.
struct SceneryRow {
  const char* kind;
  float x;        // both sides: +x and -x
  float spacing;  // along z
  Vec3 size;
  Color color;
};
constexpr SceneryRow kScenery[] = {
    {"tree", 9.0f, 18.0f, {2.5f, 6.0f, 2.5f}, {60, 130, 60, 255}},
    {"building", 24.0f, 36.0f, {14.0f, 18.0f, 20.0f}, {170, 160, 150, 255}},
};
constexpr float kSceneryBefore = 40.0f;  // rows start this far behind the start line
constexpr float kSceneryAfter = 280.0f;  // and run this far past the far finish (slow-motion run-out)
constexpr float kDefaultStripLength = 402.0f;
constexpr float kStandX = 14.0f;  // grandstands beside the start, behind the trees

const char* const kSlogans[] = {"FULL THROTTLE OIL", "PERFECT SHIFT GEARBOX", "NITRO COLA",
                                "REDLINE TYRES", "QUARTER MILE RADIO"};

// ---------------------------------------------------------------------------

using scene_kit::Look;
using scene_kit::Rect;
using scene_kit::Obj;

engine::Text& Label(GameObject& o, const char* text, float fontSize, Color color) {
  return scene_kit::Label(o, text, fontSize, color, true);
}

// ---- engine sound ----------------------------------------------------------

engine::AudioSource& Source(GameObject& o, engine::AudioMixer& mixer, const std::string& clip,
                            bool loop, const char* level, const char* pitch, float length,
                            float rate = 1) {
  auto& a = o.AddComponent<engine::AudioSource>();
  a.clip = clip;
  a.pitch = rate;
  a.loop = loop;
  a.playOnStart = loop;  // loops run all the time; levels make them heard
  a.mixer = &mixer;
  a.levelParam = level;
  a.pitchParam = pitch;
  a.length = length;
  a.spatial = true;  // heard from where the bike is in the picture
  return a;
}

using bike_looks::CatalogueBike;

float Unit(float v, float lo, float hi) { return std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f); }

float Size(int he, int id) {
  const DragBike& bike = CatalogueBike(he, id);
  int top = std::max(1, bike.SoCapSo - 1);
  float topSpeed = bike.TocDoCaoNhatTaiCapSo.size() > static_cast<size_t>(top)
                       ? bike.TocDoCaoNhatTaiCapSo[static_cast<size_t>(top)]
                       : kTopSpeedSmall;
  return Unit(topSpeed, kTopSpeedSmall, kTopSpeedBig);
}

// The loops' rate: the class's idle note, higher for a smaller engine.
float LoopRate(int he, int id) {
  return kSoundClass[he].idleRate * std::exp2(kSmallEngineRise * (1 - Size(he, id)));
}

// Fills a set's numbers from its class and its catalogue bike.
void TuneSet(DanHoi& d, int he, int id) {
  const SoundClass& c = kSoundClass[he];
  const DragBike& bike = CatalogueBike(he, id);
  float gain1 = bike.GiaTocTaiCapSo.size() > 1 ? bike.GiaTocTaiCapSo[1] : kGainSoft;
  float punch = Unit(gain1, kGainSoft, kGainHard);
  float extra = kBigEngineExtraDb * Size(he, id);

  d.Vol = c.Vol;
  d.volGaAnti = c.volGaAnti + extra * 0.5f;
  d.AmPhuMin = c.AmPhuMin;
  d.AmPhuMax = c.AmPhuMax + extra;
  d.TocDoNet = c.TocDoNet + kHardGainRevRise * punch;
  d.AmNetMin = c.AmNetMin;
  d.AmNetMax = c.AmNetMax + extra;
  d.PitchNetMin = c.PitchNetMin;
  d.PitchNetMax = c.PitchNetMax;
  d.AmChayMin = c.AmChayMin;
  d.AmChayMax = c.AmChayMax + extra;
  d.PitchChayMin = c.PitchChayMin;
  d.PitchChayMax = c.PitchChayMax;
  d.PitchDaSo = c.PitchChayMin + (c.PitchChayMax - c.PitchChayMin) * c.daSoShare;
}

DanHoi& MakeSoundTemplate(Scene& s, GameObject* root, int he, int id) {
  static const char* const kClassName[] = {"Open", "Ogirinal", "TwoStroke", "TwoValve"};
  std::string name = std::string("DanHoi_") + kClassName[he] + "_" + std::to_string(id);
  GameObject& o = Obj(s, name.c_str(), root);
  auto& mixer = o.AddComponent<engine::AudioMixer>();
  mixer.Expose("Vol", 0)
      .Expose("Vol_GaAnti", -80)
      .Expose("Vol_Net", -80)
      .Expose("Pit_Net", 0)
      .Expose("Vol_Chay", -80)
      .Expose("Pit_Chay", 0)
      .Expose("Vol_AmPhu", -80);
  std::string tag = std::string(":") + kSoundClass[he].tag;
  const float rate = LoopRate(he, id);
  Source(Obj(s, "Loop_GaAnti", &o), mixer, "engine_idle" + tag, true, "Vol_GaAnti", "", 0, rate);
  Source(Obj(s, "Loop_Net", &o), mixer, "engine_rev" + tag, true, "Vol_Net", "Pit_Net", 0, rate);
  Source(Obj(s, "Loop_Chay", &o), mixer, "engine_run" + tag, true, "Vol_Chay", "Pit_Chay", 0,
         rate);
  GameObject& release = Obj(s, "ThongGa", &o);
  Source(release, mixer, "blip_release" + tag, false, "Vol_AmPhu", "", kReleaseLength, rate);
  GameObject& launch = Obj(s, "DeBa", &o);
  Source(launch, mixer, "launch" + tag, false, "Vol_AmPhu", "", kLaunchLength, rate);
  GameObject& finish = Obj(s, "VeDich", &o);
  Source(finish, mixer, "finish" + tag, false, "Vol_AmPhu", "", kFinishLength, rate);

  auto& d = o.AddComponent<DanHoi>();
  d.Mixer = &mixer;
  d.objectThongGa = &release;
  d.objectDeBa = &launch;
  d.objectVeDich = &finish;
  TuneSet(d, he, id);
  o.SetActive(false);  // a template: copied, never heard itself
  return d;
}

void AddSound(Scene& s, RaceSceneParts& parts) {
  GameObject& root = Obj(s, "SoundTemplates", nullptr);
  auto& list = root.AddComponent<DanhSachDanHoi>();
  list.Player = parts.player;
  list.AI = parts.ai;
  std::vector<DanHoi*>* lists[4] = {&list.DanHoiOpen, &list.DanHoiOriginal, &list.DanHoiTwoStroke,
                                    &list.DanHoiTwoValve};
  for (int he = 0; he < 4; ++he) {
    int count = Pelnox::BikeCount(he);
    if (static_cast<int>(lists[he]->size()) < count) lists[he]->resize(static_cast<size_t>(count));
    for (int id = 0; id < count; ++id)
      (*lists[he])[static_cast<size_t>(id)] = &MakeSoundTemplate(s, &root, he, id);
  }

  GameObject& fade = Obj(s, "Sound3D", nullptr);
  auto& s3 = fade.AddComponent<sound3D>();
  s3.player = parts.player;
  s3.AI = parts.ai;
  s3.VolThapNhat = kVolThapNhat;
  s3.KhoangcachXanhat = kKhoangcachXanhat;
}

// ---- HUD -------------------------------------------------------------------

constexpr Color kHudBack{20, 20, 30, 170};
constexpr Color kHudCaption{200, 210, 225, 255};
constexpr float kCaptionFont = 26;  // the least the HUD's text comes to

// A small caption on its own dark plate, readable over any part of the strip.
void HudCaption(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot,
                Vec2 offset, Vec2 size, const char* text) {
  GameObject& plate = Obj(s, name.c_str(), &parent);
  Rect(plate, anchor, pivot, offset, size);
  plate.AddComponent<engine::Image>().color = kHudBack;
  GameObject& label = Obj(s, (name + "_Text").c_str(), &plate);
  Rect(label, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size.x - 16, size.y});
  Label(label, text, std::max(kCaptionFont, size.y * 0.8f), kHudCaption);
}

// The HUD fits a phone held sideways (1440 x 800 reference units and up):
// bars and their captions top left, the shift light, speed, gear and pause top
// right, the shift result and its notice in the band above the race controls.
constexpr float kBarWidth = 400, kBarHeight = 32, kBarStep = 44, kBarTop = 28;
constexpr float kHudCaptionW = 260;

GameObject& Bar(Scene& s, GameObject& hud, const char* name, int row, Color fill,
                const char* caption) {
  const float y = kBarTop + kBarStep * static_cast<float>(row);
  GameObject& back = Obj(s, (std::string(name) + "_Nen").c_str(), &hud);
  Rect(back, {0, 0}, {0, 0}, {32, y}, {kBarWidth, kBarHeight});
  back.AddComponent<engine::Image>().color = kHudBack;
  HudCaption(s, back, std::string(name) + "_Caption", {1, 0.5f}, {0, 0.5f}, {8, 0},
             {kHudCaptionW, kBarHeight}, caption);
  GameObject& bar = Obj(s, name, &back);
  // Left pivot: the bar grows from its left end as its x scale rises.
  Rect(bar, {0, 0.5f}, {0, 0.5f}, {0, 0}, {kBarWidth, kBarHeight});
  bar.AddComponent<engine::Image>().color = fill;
  bar.transform().localScale = {0, 1, 1};
  return bar;
}



// A band over the PERFECT part of the shift bar, with a bright edge at each
// end, drawn over the bar's fill.
GameObject& ShiftBand(Scene& s, GameObject& back) {
  GameObject& band = Obj(s, "ShiftWindow", &back);
  const float from = kPerfectFrom / 100, to = kPerfectTo / 100;
  Rect(band, {from, 0.5f}, {0, 0.5f}, {0, 0}, {kBarWidth * (to - from), kBarHeight + 8});
  band.AddComponent<engine::Image>().color = {255, 255, 255, 70};
  for (float edge : {0.0f, 1.0f}) {
    GameObject& mark = Obj(s, "ShiftWindow_Edge", &band);
    Rect(mark, {edge, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, kBarHeight + 14});
    mark.AddComponent<engine::Image>().color = {255, 255, 255, 230};
  }
  band.SetActive(false);
  return band;
}

// Top of the screen, under the frame-time line: the race controls take the
// bottom corners.
void AddHud(Scene& s, RaceSceneParts& parts) {
  GameObject& hud = Obj(s, "StatusBar", parts.gameplayUI);
  hud.AddComponent<engine::RectTransform>().stretch = true;

  // Right to left: pause (the race builder's, 24 in from the corner, 110
  // across), gear, speed, shift light.
  GameObject& gear = Obj(s, "txtSoHienTai", &hud);
  Rect(gear, {1, 0}, {1, 0}, {-150, 10}, {130, 128});
  Label(gear, "1", 112, {255, 255, 255, 255});
  GameObject& speed = Obj(s, "txtTocDoHienTai", &hud);
  Rect(speed, {1, 0}, {1, 0}, {-296, 24}, {240, 104});
  Label(speed, "0", 88, {255, 230, 120, 255}).align = engine::TextAlign::Right;

  HudCaption(s, hud, "SpeedCaption", {1, 0}, {1, 0}, {-300, 142}, {200, 36}, "SPEED");
  HudCaption(s, hud, "GearCaption", {1, 0}, {1, 0}, {-150, 142}, {130, 36}, "GEAR");

  // Shift light beside the speed: a dark ring, a bright disc with a caption
  // while a release would be PERFECT (it grows by a fifth when lit).
  GameObject& lamp = Obj(s, "ShiftLight", &hud);
  Rect(lamp, {1, 0}, {0.5f, 0.5f}, {-600, 84}, {100, 100});
  auto& lampImage = lamp.AddComponent<engine::Image>();
  lampImage.sprite = "ring";
  lampImage.color = {70, 80, 95, 255};
  GameObject& lampText = Obj(s, "ShiftLight_Text", &lamp);
  lampText.AddComponent<engine::RectTransform>().stretch = true;
  Label(lampText, "", kCaptionFont, {10, 40, 20, 255});

  // Before the launch: revs, the launch speed they cost, the launch charge;
  // after it the top bar is the shift bar of the gear.
  GameObject& revs = Bar(s, hud, "sliPhanTramTocDo", 0, {0, 220, 255, 255}, "REVS");
  revs.AddComponent<engine::Animator>().AddBool("Nhay");
  GameObject& band = ShiftBand(s, *revs.parent());
  GameObject& maxSpeed = Bar(s, hud, "sliMaxSpeed", 1, {255, 200, 0, 255}, "LAUNCH SPEED");
  GameObject& delay = Bar(s, hud, "sliDelay", 2, {120, 255, 90, 255}, "CHARGE");

  // Shift result and speed notices pop in, hold about a second and fade;
  // a notice sits under the result, one at a time. Their fades are made here,
  // not when first shown mid-race.
  auto flash = [](GameObject& o) {
    o.AddComponent<engine::UiFade>();
    o.AddComponent<HudFlash>();
  };
  // Under the top rows, over the strip ahead: the result and, under it, the notice.
  GameObject& result = Obj(s, "DasoResult", &hud);
  Rect(result, {0.5f, 0}, {0.5f, 0}, {0, 206}, {760, 124});
  flash(result);
  // Drawn in order: shadow, glow, main text on top.
  GameObject& shadow = Obj(s, "ShadowText", &result);
  Rect(shadow, {0.5f, 0.5f}, {0.5f, 0.5f}, {5, 5}, {760, 124});
  Label(shadow, "", 100, {0, 0, 0, 170});
  GameObject& light = Obj(s, "LightText", &result);
  Rect(light, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {780, 132});
  Label(light, "", 104, {255, 255, 255, 255});
  GameObject& mainText = Obj(s, "OgirinalText", &result);
  Rect(mainText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 124});
  Label(mainText, "", 100, {255, 255, 255, 255});
  result.SetActive(false);

  GameObject& up = Obj(s, "TangSpeedUp", &hud);
  Rect(up, {0.5f, 0}, {0.5f, 0}, {0, 334}, {560, 70});
  Label(up, "SPEED UP", 54, {90, 255, 120, 255});
  flash(up);
  up.SetActive(false);
  GameObject& down = Obj(s, "GiamSpeedUp", &hud);
  Rect(down, {0.5f, 0}, {0.5f, 0}, {0, 334}, {560, 70});
  Label(down, "SPEED DOWN", 54, {255, 80, 60, 255});
  flash(down);
  down.SetActive(false);

  auto& bar = hud.AddComponent<StartusBar>();
  bar.playerController = parts.player;
  bar.gameController = parts.gameController;
  bar.txtSohientai = &gear;
  bar.sliPhanTramTocDo = &revs;
  bar.sliMaxSpeed = &maxSpeed;
  bar.sliDelay = &delay;
  bar.txtTocDoHienTai = &speed;
  bar.DasoResult = &result;
  bar.OgirinalText = &mainText;
  bar.LightText = &light;
  bar.ShadowText = &shadow;
  bar.TangSpeedUp = &up;
  bar.GiamSpeedUp = &down;
  bar.PhanTramCaption = s.Find("sliPhanTramTocDo_Caption_Text");
  bar.ShiftWindow = &band;
  bar.ShiftLight = &lamp;

  if (parts.player)
    if (auto* pc = parts.player->GetComponent<PlayerController>()) pc->Statusbar = &hud;
}

// ---- prompts ---------------------------------------------------------------

// A prompt on a plate above a race control, with an arrow down at it. The
// controls stand 40 in from the bottom corners, 280 across (the race builder's
// numbers): their middles are 180 in from the sides, their tops 320 up.
GameObject& Prompt(Scene& s, GameObject& ui, const char* name, const char* text, float width,
                   bool right, Color plate, Color ink, Color pointer) {
  const Vec2 corner{right ? 1.0f : 0.0f, 1};
  GameObject& root = Obj(s, name, &ui);
  root.AddComponent<engine::RectTransform>().stretch = true;
  GameObject& board = Obj(s, (std::string(name) + "_Plate").c_str(), &root);
  // No wider than its words: the rest of the strip stays in sight.
  Rect(board, corner, corner, {right ? -24.0f : 24.0f, -376}, {width, 76});
  auto& img = board.AddComponent<engine::Image>();
  img.color = plate;
  img.sprite = "panel";
  Label(board, text, 40, ink);
  GameObject& arrow = Obj(s, (std::string(name) + "_Arrow").c_str(), &root);
  Rect(arrow, corner, {0.5f, 1}, {right ? -180.0f : 180.0f, -326}, {70, 46});
  Label(arrow, "\u25BC", 40, pointer);
  root.SetActive(false);
  return root;
}

void AddPrompts(Scene& s, RaceSceneParts& parts) {
  if (!parts.gameplayUI) return;
  GameObject& o = Obj(s, "RacePrompts", parts.gameplayUI);
  o.AddComponent<engine::RectTransform>().stretch = true;
  auto& p = o.AddComponent<RacePrompts>();
  p.playerController = parts.player;
  p.gameController = parts.gameController;
  constexpr Color kPlate{20, 24, 36, 225}, kInk{255, 255, 255, 255}, kGo{60, 230, 110, 240};
  p.HoldClutch = &Prompt(s, o, "PromptHoldClutch", "HOLD CLUTCH", 340, false, kPlate, kInk, kInk);
  p.RevThrottle =
      &Prompt(s, o, "PromptRevThrottle", "REV WITH THROTTLE", 500, true, kPlate, kInk, kInk);
  p.Release =
      &Prompt(s, o, "PromptRelease", "RELEASE!", 300, false, kGo, {10, 30, 15, 255}, kGo);
}

// ---- bikes: riders, exhaust, wheels ----------------------------------------

void AddRider(Scene& s, GameObject* model, GameObject* bike, bool isPlayer, int variant) {
  if (!model) return;
  GameObject& rider = Obj(s, isPlayer ? "Rider_Player" : "Rider_AI", model, {0, 0.55f, -0.1f});
  Look(rider, "rider").variant = variant;
  Character::DeclareParameters(rider.AddComponent<engine::Animator>());
  auto& c = rider.AddComponent<Character>();
  c.ControlObject = bike;
  c.IsPlayer = isPlayer;
}

GameObject& Effect(Scene& s, const char* name, GameObject& parent, float size, float rate,
                   Color color) {
  GameObject& o = Obj(s, name, &parent);
  auto& p = o.AddComponent<engine::ParticleSystem>();
  p.startSize = size;
  p.rate = rate;
  p.startColor = color;
  Look(o, "exhaust", {color.r, color.g, color.b, 255}, {size * 0.3f, size * 0.3f, size * 0.3f});
  o.SetActive(false);  // the ready step picks the look
  return o;
}

void AddExhaust(Scene& s, GameObject* model, GameObject* bike, bool isPlayer) {
  if (!model) return;
  GameObject& pipe = Obj(s, isPlayer ? "Exhaust_Player" : "Exhaust_AI", model, kPipe);
  pipe.transform().localRotation = Quat::Euler(0, 180, 0);  // smoke blows backwards
  GameObject& idle = Effect(s, "GaAnti", pipe, 0.3f, 12, {170, 170, 180, 90});
  GameObject& puff = Effect(s, "Net", pipe, kPuffSize, 45, {120, 120, 125, 170});
  puff.AddComponent<Khoi>().FadeSpeed = kFadeSpeed;
  GameObject& run = Effect(s, "Chay", pipe, 0.6f, 60, {255, 150, 60, 120});
  auto& k = pipe.AddComponent<KhoiController>();
  k.controllerObject = bike;
  k.IsPlayer = isPlayer;
  k.gaAnti = &idle;
  k.net = &puff;
  k.chay = &run;
  auto& chirp = Obj(s, "TiengLop", &pipe).AddComponent<engine::AudioSource>();
  chirp.clip = "tyre_chirp";
  k.TiengLop = &chirp;
  k.AmLopMax = kChirpVolume;
  k.LopNganNhat = kChirpShortest;
  k.LopDaiNhat = kChirpLongest;
}

void AddWheels(Scene& s, GameObject* model, GameObject* bike, bool isAi) {
  if (!model) return;
  GameObject& front = Obj(s, "BanhTruoc", model, kFrontWheel);
  Look(front, "wheel", {30, 30, 30, 255}, kWheelSize);
  GameObject& rear = Obj(s, "BanhSau", model, kRearWheel);
  Look(rear, "wheel", {30, 30, 30, 255}, kWheelSize);
  auto& w = model->AddComponent<LanBanhXe>();
  w.Player = bike;
  w.IsAi = isAi;
  w.BanhTruoc = &front;
  w.BanhSau = &rear;
}

// ---- camera ----------------------------------------------------------------

void AddCamera(Scene& s, RaceSceneParts& parts) {
  if (!parts.camera || !parts.player) return;
  // The player's outer side: away from the opponent's lane.
  const float px = parts.player->transform().position().x;
  const float outer = parts.ai && parts.ai->transform().position().x > px ? -1.0f : 1.0f;
  auto anchor = [&](const char* name, Vec3 pos, Vec3 look) -> GameObject& {
    pos.x *= outer;
    look.x *= outer;
    GameObject& a = Obj(s, name, parts.player, pos);
    a.transform().localRotation = Quat::LookRotation(look - pos);
    return a;
  };
  auto& cam = parts.camera->AddComponent<CameraController>();
  cam.gameConTroller =
      parts.gameController ? parts.gameController->GetComponent<GameConTroller>() : nullptr;
  cam.player = parts.player;
  cam.AI = parts.ai;
  cam.ForwardCameraTransform = &anchor("ForwardCameraTransform", kCamForwardPos, kCamForwardLook);
  GameObject& back = anchor("BackwardCameraTransform", kCamBackwardPos, kCamBackwardLook);
  cam.BackwardCameraTransform = &back;
  // The camera waits at the pose the launch starts from.
  parts.camera->transform().SetPosition(back.transform().position());
  parts.camera->transform().SetRotation(back.transform().rotation());
  cam.DistanceRotation = kDistanceRotation;
  cam.TocDoXoayGoc = kTocDoXoayGoc;
  cam.MinDistance = kCamMinDistance;
  cam.MaxSide = kCamMaxSide;
}

// ---- scenery ---------------------------------------------------------------

void AddScenery(Scene& s, RaceSceneParts& parts) {
  float start = parts.startLine ? parts.startLine->transform().position().z : 0.0f;
  float finish = parts.finishLine ? parts.finishLine->transform().position().z
                                  : start + kDefaultStripLength;
  if (parts.farDistance)
    finish = std::max(finish, parts.farDistance->transform().position().z);
  float first = start - kSceneryBefore;
  float length = finish + kSceneryAfter - first;
  GameObject& root = Obj(s, "Scenery", nullptr);
  for (const SceneryRow& row : kScenery) {
    for (float side : {-1.0f, 1.0f}) {
      GameObject& seed = Obj(s, row.kind, &root, {side * row.x, row.size.y * 0.5f, first});
      Look(seed, row.kind, row.color, row.size);
      auto& n = seed.AddComponent<NhanDoi>();
      n.KhoangCach = row.spacing;
      n.SoLuong = static_cast<std::int32_t>(std::ceil(length / row.spacing));
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    GameObject& stand = Obj(s, "stand", &root, {side * kStandX, 1.5f, start - 6});
    stand.transform().localRotation = Quat::Euler(0, side * -90.0f, 0);  // facing the strip
    Look(stand, "stand", {120, 120, 140, 255}, {24, 3, 6});
  }

  // Billboards: one of several faces the start line, drawn at random per race.
  GameObject& boards = Obj(s, "BangQuangCao", &root);
  auto& pick = boards.AddComponent<ChonBangQuangCao>();
  pick.ListBang.clear();
  for (const char* slogan : kSlogans) {
    GameObject& b = Obj(s, "billboard", &boards, {-12.0f, 5.0f, start + 30});
    b.transform().localRotation = Quat::Euler(0, 90, 0);
    Look(b, "billboard", {240, 240, 240, 255}, {10, 4, 0.3f}).label = slogan;
    pick.ListBang.push_back(&b);
  }
  pick.TongSo = static_cast<std::int32_t>(pick.ListBang.size());
}

// The strip shows the bikes picked in the garage and the race settings, in the
// garage's own paint, not a stand-in.
void ShowPickedBike(GameObject* model, engine::SettingsStore& store, const char* classKey,
                    const char* (*bikeKey)(int)) {
  auto* look = model ? model->GetComponent<engine::Visual>() : nullptr;
  if (!look) return;
  const int he = store.GetInt(classKey);
  const char* key = bikeKey(he);
  if (!key) return;  // a class outside the catalogue keeps the stand-in
  look->shade = he;
  look->variant = store.GetInt(key);
  look->color = engine::Visual{}.color;
  bike_looks::Shape(*look);
}

// ---- ghost -----------------------------------------------------------------

constexpr float kGhostOpacity = 0.42f;
constexpr Color kGhostTint{150, 220, 255, 255};  // the bike's own paint, cooled

// In every race scene, hidden until the front end gives it a best run to
// ride: the object list is the same with or without one, as recordings need.
// Made last, so that it reads the bikes after they moved this tick and the
// objects made before it keep their places.
void AddGhost(Scene& s, RaceSceneParts& parts) {
  GameObject& root = Obj(s, "Ghost", nullptr);
  GameObject& bike = Obj(s, "GhostBike", &root);
  engine::Visual& look = Look(bike, "bike", kGhostTint, {0.8f, 1.2f, 2.0f});
  if (auto* shown = parts.playerModel ? parts.playerModel->GetComponent<engine::Visual>() : nullptr) {
    look.variant = shown->variant;
    look.shade = shown->shade;
    look.power = shown->power;
    look.topSpeed = shown->topSpeed;
  }
  look.opacity = kGhostOpacity;
  GameObject* wheels[2] = {&Obj(s, "GhostWheelFront", &bike, kFrontWheel),
                           &Obj(s, "GhostWheelRear", &bike, kRearWheel)};
  for (GameObject* w : wheels) Look(*w, "wheel", kGhostTint, kWheelSize).opacity = kGhostOpacity;
  GameObject& rider = Obj(s, "GhostRiderModel", &bike, {0, 0.55f, -0.1f});
  engine::Visual& riderLook = Look(rider, "rider", kGhostTint);
  riderLook.opacity = kGhostOpacity;
  riderLook.variant = s.game().store().GetInt(Keys::CharDangChon);
  // Tucked in and riding all the way: a ghost has no launch of its own to show.
  auto& pose = Character::DeclareParameters(rider.AddComponent<engine::Animator>());
  pose.SetBool("SanSang", true);
  pose.SetBool("DeBa", true);
  pose.SetBool("QuaSo", true);

  // Under the bars; over the result too (where its shift chart comes in
  // after it), so the last mark's gap is still read as the overlay comes up.
  GameObject& gap = Obj(s, "GhostGap", parts.canvas);
  Rect(gap, {0, 0}, {0, 0}, {32, 160}, {420, 56});
  gap.AddComponent<engine::Image>().color = kHudBack;
  GameObject& gapText = Obj(s, "GhostGap_Text", &gap);
  Rect(gapText, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {404, 56});
  Label(gapText, "", 38, {255, 255, 255, 255});

  auto& g = root.AddComponent<GhostRider>();
  g.Player1 = parts.player;
  g.StartLine = parts.startLine;
  g.NearLine = parts.finishLine;
  g.FarLine = parts.farDistance;
  g.Bike = &bike;
  g.Wheels[0] = wheels[0];
  g.Wheels[1] = wheels[1];
  g.WheelRadius = kFrontWheel.y;
  g.GapText = &gap;
  g.GapLabel = &gapText;
  g.MovesAtResult = true;
  g.ResultOffset = {0, 32};
  g.gct = parts.gameController ? parts.gameController->GetComponent<GameConTroller>() : nullptr;
  g.slip = parts.gameController ? parts.gameController->GetComponent<TimeSlip>() : nullptr;
}

}  // namespace

void AddRacePresentation(engine::Scene& scene, RaceSceneParts& parts) {
  engine::SettingsStore& store = scene.game().store();
  ShowPickedBike(parts.playerModel, store, Keys::HePlayer, &Keys::XeDangChonOf);
  ShowPickedBike(parts.aiModel, store, Keys::HeAI, &Keys::XeDangChonAIOf);
  AddHud(scene, parts);
  AddPrompts(scene, parts);
  AddCamera(scene, parts);
  AddRider(scene, parts.playerModel, parts.player, true, store.GetInt(Keys::CharDangChon));
  AddRider(scene, parts.aiModel, parts.ai, false, store.GetInt(Keys::CharDangChonAI));
  AddExhaust(scene, parts.playerModel, parts.player, true);
  AddExhaust(scene, parts.aiModel, parts.ai, false);
  AddWheels(scene, parts.playerModel, parts.player, false);
  AddWheels(scene, parts.aiModel, parts.ai, true);
  AddSound(scene, parts);
  AddScenery(scene, parts);
  GameObject& fps = scene.CreateObject("FPSdisplay");
  fps.AddComponent<FPSdisplay>();
  AddGhost(scene, parts);
}

// Made after every object of the race scene (recordings address objects by
// their place): the charge bar's reserve, the launch verdict, the red light
// and notice of a jumped start.
void AddRaceTeaching(Scene& s, RaceSceneParts& parts) {
  auto* hud = s.FindComponent<StartusBar>();
  if (!hud) return;
  GameObject& hudObj = hud->gameObject();
  if (GameObject* back = s.Find("sliDelay_Nen")) {
    GameObject& reserve = Obj(s, "sliDelay_Reserve", back);
    Rect(reserve, {0, 1}, {0, 1}, {0, 0}, {kBarWidth, 7});
    reserve.AddComponent<engine::Image>().color = {255, 255, 255, 230};
    reserve.transform().localScale = {0, 1, 1};
    hud->DelayReserve = &reserve;
  }
  hud->DelayCaption = s.Find("sliDelay_Caption_Text");

  // Where the shift's notice goes, which a launch never meets: the verdict
  // holds about a second, fades, and makes way for the first shift's result.
  GameObject& verdict = Obj(s, "LaunchVerdict", &hudObj);
  Rect(verdict, {0.5f, 0}, {0.5f, 0}, {0, 334}, {1200, 70});
  Label(verdict, "", 44, {255, 255, 255, 255});
  verdict.AddComponent<engine::UiFade>();
  auto& verdictFlash = verdict.AddComponent<HudFlash>();
  verdictFlash.Hold = 1.1f;
  verdictFlash.Fade = 0.35f;
  auto& judge = hudObj.AddComponent<LaunchVerdict>();
  judge.playerController = parts.player;
  judge.gameController = parts.gameController;
  judge.slip = parts.gameController ? parts.gameController->GetComponent<TimeSlip>() : nullptr;
  judge.Label = &verdict;
  judge.ShiftResult = hud->DasoResult;

  auto& tell = hudObj.AddComponent<FalseStartTell>();
  tell.gameController = parts.gameController;
  if (GameObject* tree = s.Find("DenTinhHieu")) {
    GameObject& red = Obj(s, "RedLight", tree, {0, 0.22f, 0});
    Look(red, "lamp", {255, 30, 30, 255}, {0.4f, 0.4f, 0.2f});
    tell.RedLight = &red;
  }
  GameObject& notice = Obj(s, "FalseStartNotice", &hudObj);
  Rect(notice, {0.5f, 0}, {0.5f, 0}, {0, 206}, {900, 124});
  Label(notice, "FALSE START", 96, {255, 60, 50, 255});
  notice.AddComponent<engine::UiFade>();
  notice.AddComponent<HudFlash>().Hold = 1.8f;
  tell.Notice = &notice;

  // The launch practice: its name between the race controls, and how each
  // start went in the band over the strip.
  auto& practice = hudObj.AddComponent<PracticeRun>();
  practice.gameController = parts.gameController;
  practice.slip = judge.slip;
  practice.verdict = &judge;
  GameObject& tag = Obj(s, "PracticeTag", &hudObj);
  Rect(tag, {0.5f, 1}, {0.5f, 1}, {0, -40}, {560, 64});
  tag.AddComponent<engine::Image>().color = kHudBack;
  GameObject& tagText = Obj(s, "PracticeTag_Text", &tag);
  tagText.AddComponent<engine::RectTransform>().stretch = true;
  Label(tagText, "LAUNCH PRACTICE", 38, {255, 215, 40, 255});
  practice.Tag = &tag;
  GameObject& card = Obj(s, "PracticeCard", &hudObj);
  Rect(card, {0.5f, 0}, {0.5f, 0}, {0, 200}, {1100, 210});
  auto& cardPlate = card.AddComponent<engine::Image>();
  cardPlate.color = {10, 14, 24, 220};
  cardPlate.sprite = "panel";
  GameObject& cardVerdict = Obj(s, "PracticeCard_Verdict", &card);
  Rect(cardVerdict, {0.5f, 0}, {0.5f, 0}, {0, 20}, {1060, 70});
  Label(cardVerdict, "", 42, {255, 255, 255, 255});
  GameObject& cardTime = Obj(s, "PracticeCard_Time", &card);
  Rect(cardTime, {0.5f, 0}, {0.5f, 0}, {0, 104}, {1060, 86});
  Label(cardTime, "", 64, {255, 255, 255, 255});
  practice.Card = &card;
  practice.CardVerdict = &cardVerdict;
  practice.CardTime = &cardTime;
  practice.Hidden[0] = hud->DasoResult;
  practice.Hidden[1] = hud->TangSpeedUp;
  practice.Hidden[2] = hud->GiamSpeedUp;
}

