// Race HUD of the player's bike: gear and speed labels, three bars, shift
// result text and the speed-up / speed-down notices.
#pragma once

#include <string>

#include "engine/component.h"
#include "race/BikeNeighbours.h"
#include "engine/math.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class PlayerController;
class GameConTroller;

class StartusBar : public engine::Component, public BikeHud {
 public:
  engine::GameObject* playerController = nullptr;
  PlayerController* pct = nullptr;
  engine::GameObject* gameController = nullptr;
  GameConTroller* gct = nullptr;  // resolved only
  engine::GameObject* txtSohientai = nullptr;      // gear label
  engine::GameObject* sliPhanTramTocDo = nullptr;  // revs, then shift progress
  engine::GameObject* sliMaxSpeed = nullptr;       // gear-1 top speed left at these revs
  engine::GameObject* sliDelay = nullptr;          // launch charge
  engine::GameObject* txtTocDoHienTai = nullptr;   // speed label
  engine::GameObject* DasoResult = nullptr;        // group of the three result layers
  engine::GameObject* OgirinalText = nullptr;
  engine::Text* ogirinalText = nullptr;
  engine::GameObject* LightText = nullptr;
  engine::Text* lightText = nullptr;
  engine::GameObject* ShadowText = nullptr;
  engine::Text* shadowText = nullptr;
  engine::GameObject* TangSpeedUp = nullptr;
  engine::GameObject* GiamSpeedUp = nullptr;
  engine::Text* soHienTai = nullptr;
  engine::RectTransform* sliPhanTram = nullptr;
  engine::RectTransform* slimaxSpeed = nullptr;
  engine::RectTransform* slidelay = nullptr;
  engine::Text* tocDoHienTai = nullptr;
  engine::Animator* ani = nullptr;
  float KhoangGiam = 0;  // cut of gear 1's top speed at full revs
  float KhoangTru = 0;   // cut at the current revs
  // The shift window, shown from the launch on: the first bar's caption
  // follows what the bar shows, a band marks the PERFECT part of the bar and
  // a light beside the speed lights inside it.
  engine::GameObject* PhanTramCaption = nullptr;  // label: "REVS", then "SHIFT"
  engine::GameObject* ShiftWindow = nullptr;      // band over the PERFECT part of the first bar
  engine::GameObject* ShiftLight = nullptr;       // lamp image, its caption on a child label
  engine::Color ShiftLightOn{70, 255, 130, 255};
  engine::Color ShiftLightOff{70, 80, 95, 255};
  bool shiftLightLit = false;
  // The launch charge tells its state: its caption says "FULL" once a launch
  // would get all of it and "DRAINING" while it falls with the throttle let
  // go (the fill turns amber); the charge held above full (up to 3) is a strip
  // along the bar's foot that shrinks as it drains, so a full bar that is
  // about to empty shows it.
  engine::GameObject* DelayCaption = nullptr;  // label
  engine::GameObject* DelayReserve = nullptr;  // strip, its x scale the share above full
  engine::Color DelayFilling{120, 255, 90, 255};
  engine::Color DelayDraining{255, 170, 40, 255};
  static constexpr const char* kCharge = "CHARGE";
  static constexpr const char* kFull = "FULL";
  static constexpr const char* kFullDraining = "FULL, DRAINING";
  static constexpr const char* kDraining = "DRAINING";

  void Start() override;
  void Update() override;

  void SetDasoResult(const std::string& result, engine::Color ogirinalColor,
                     engine::Color lightColor) override;
  void ThongBaoTangSpeedUp() override;
  void ThongBaoGiamSpeedUp() override;

  float LayPhanTram(float Value, float PhanTramCanLay);
  float KiemTraPhanTram(float Value, float SoCanKiemTra);

 private:
  void SetBar(engine::RectTransform* bar, float fraction);
  void SetNhay(bool on);
  void ShowShiftWindow(bool launched, float progress);
  void LightShiftLight(bool lit);
  void ShowCharge(float charge, bool held);

  engine::Text* phanTramCaption = nullptr;
  engine::Image* shiftLightImage = nullptr;
  engine::Text* shiftLightText = nullptr;
  engine::Text* delayCaption = nullptr;
  engine::Image* delayFill = nullptr;
  bool lightSet_ = false;  // the lamp has been drawn in some state
  // What the labels show, so they are formatted only when it changes.
  int shownGear_ = 0;
  float shownSpeed_ = 0;
  char shownSeparator_ = 0;
  bool shownMph_ = false;
  bool labelsShown_ = false;
  int nhayId_ = -1;  // the bar animator's "Nhay", looked up at Start
};
