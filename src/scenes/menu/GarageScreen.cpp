// The garage: the player's bikes class by class, the performance panel,
// USE, and the lock notice of a bike above the player's level.
#include "menu/ChonHe.h"
#include "menu/ChonHe_UI.h"
#include "menu/OptionsBoxControllers.h"
#include "menu/SoundOnClick.h"
#include "menu/UIControllers.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {

// Creates the bike show first, then the class panel and performance box that depend on it, and
// last the buttons whose callbacks tie them together. The callbacks hold references to components,
// not to locals, so they stay usable after the return while those components exist. A press plays
// its sound, lets UIControllers change the state and then refreshes the performance box.
GarageParts BuildGarageScreen(MenuContext& c, GameObject& garage) {
  Scene& s = c.s;
  const MenuData& d = c.d;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  Title(s, "garage_title", &garage, "GARAGE");
  // Title, classes and the bike's name along the top; the bike large under them.
  auto* garageName = TextAt(s, "garage_bike_name", &garage, kTop, {0, 240}, {700, 60}, "", 48)
                         .GetComponent<engine::Text>();
  auto& garageShow =
      BikeShow<ChonHe>(s, "ShowXeGarageObject", &garage, {0, 0, 0}, false, garageName);
  // The hero of the screen: turning slowly under the light.
  garageShow.gameObject().AddComponent<Turntable>().DegreesPerSecond = d.garageShowTurn;
  GameObject& garagePanelObj = s.CreateObject("garage_class_panel", &garage);
  garagePanelObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& garagePanel = garagePanelObj.AddComponent<ChonHe_UI>();
  // The class panel is given whole objects here, not components: the one carrying the bike show
  // and the one carrying the controller.
  garagePanel.ChonheController = &garageShow.gameObject();
  garagePanel.UIcontroller = &c.controllerObj;

  GameObject& perfObj = s.CreateObject("perf_panel", &garage);
  // Anchored and pivoted at the bottom left, so the negative y lifts the panel 24 units off the
  // bottom edge.
  Rect(perfObj, kBottomLeft, kBottomLeft, {24, -24}, {380, 270});
  perfObj.AddComponent<engine::Image>().color = kPanel;
  auto& perf = perfObj.AddComponent<OptionsBoxControllers>();
  perf.PhantramCongtruGiatoc = d.PhantramCongtruGiatoc;
  perf.PhantramCongtruMaxspeed = d.PhantramCongtruMaxspeed;
  TextAt(s, "perf_gears_caption", &perfObj, kTopLeft, {20, 15}, {240, 55}, "GEARS", 36, kDim);
  perf.GearText = &TextAt(s, "perf_gears", &perfObj, kTopLeft, {240, 15}, {120, 55}, "", 44);
  TextAt(s, "perf_accel_caption", &perfObj, kTopLeft, {20, 85}, {340, 40}, "ACCELERATION", 30,
         kDim);
  perf.AcceleratorSlider =
      &SliderAt(s, "perf_accel", &perfObj, kTopLeft, {20, 130}, {340, 30}, false).gameObject();
  TextAt(s, "perf_speed_caption", &perfObj, kTopLeft, {20, 170}, {340, 40}, "TOP SPEED", 30, kDim);
  perf.MaxspeedSlider =
      &SliderAt(s, "perf_speed", &perfObj, kTopLeft, {20, 215}, {340, 30}, false).gameObject();

  // The lock notice and the panel follow the new class.
  ClassToggles(s, garagePanelObj, garagePanel, "garage_class_", 132, [&ui, &perf, &snd] {
    ui.CheckLevelCanUse();
    perf.Refresh();
    snd.ChonHePlay();
  });
  ButtonAt(s, "garage_prev", &garage, kCentre, {-560, -40}, {120, 120}, "<", [&ui, &perf, &snd] {
    snd.ChosePlay();
    // The step to the other bike must come before Refresh, or the panel would be refreshed while
    // the old bike is still chosen.
    ui.PreGarageUI_Button();
    perf.Refresh();
  });
  ButtonAt(s, "garage_next", &garage, kCentre, {560, -40}, {120, 120}, ">", [&ui, &perf, &snd] {
    snd.ChosePlay();
    ui.NextGarageUI_Button();
    perf.Refresh();
  });
  GameObject& garageUsed =
      TextAt(s, "garage_used", &garage, kBottomRight, {-40, -160}, {360, 56}, "NOW RIDING", 40,
             kGold);
  // Made before the USE button because that button's callback captures it. It stays hidden until a
  // press calls Flash.
  auto& garageUsedNotice = garageUsed.AddComponent<UsedNotice>();
  garageUsed.SetActive(false);
  auto& useBtn = ButtonAt(s, "garage_use", &garage, kBottomRight, {-40, -40}, {360, 110}, "USE",
                          [&ui, &perf, &snd, &garageUsedNotice] {
                            snd.UsePlay();
                            ui.UseGarage_Button();
                            perf.Refresh();
                            garageUsedNotice.Flash();
                          });
  // Shares the corner and offset of the USE button and is wider, 560 against 360, so the two
  // overlap if both are shown. Both go back to the caller in the result, which lets it switch
  // between them.
  GameObject& lock = s.CreateObject("garage_lock", &garage);
  Rect(lock, kBottomRight, kBottomRight, {-40, -40}, {560, 110});
  lock.AddComponent<engine::Image>().color = kAlert;
  TextAt(s, "garage_lock_caption", &lock, kLeft, {20, 0}, {400, 80}, "LOCKED - REACH LEVEL", 36);
  // Held to the right edge: in the 560 wide notice it spans 430 to 540, clear of the caption,
  // which ends at 420.
  GameObject& lockLevel =
      TextAt(s, "garage_lock_level", &lock, {1, 0.5f}, {-20, 0}, {110, 80}, "", 52, kGold);
  lock.SetActive(false);
  GameObject& garageCurrent = CurrentBadge(s, "garage_current", garage, "YOUR BIKE");

  // Handed back for the caller to run when the garage is opened. GarageON comes first, then the
  // class toggles are set, and the performance box is refreshed last so that it follows both.
  auto open = [&ui, &garagePanel, &perf] {
    ui.GarageON();
    garagePanel.EnableHePlayerToggle();
    perf.Refresh();
  };
  // Filled by position, so the order has to match the members of GarageParts.
  return {garageShow.gameObject(), useBtn.gameObject(), garageCurrent, lock, lockLevel, open};
}

}  // namespace menu_kit
