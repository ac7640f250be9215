// The gear tuning screen: a toggle per gear, the tuning slider with its
// RESET, and the preview of the chosen gear's acceleration and top speed.
#include <string>

#include "menu/ChonGear_ToolUI.h"
#include "menu/ChonHe.h"
#include "menu/DragToolbar.h"
#include "menu/SoundOnClick.h"
#include "menu/ToolOptionController.h"
#include "menu/UIControllers.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {

// Builds the widgets first and wires the components to them by plain pointers that own nothing.
// The gear toggles, the bar and the preview meet in the ChonGear_ToolUI component, which therefore
// needs its six gear fields, ToolBar and ToolOption filled before the returned open function runs.
TuningParts BuildTuningScreen(MenuContext& c, GameObject& tool) {
  Scene& s = c.s;
  const MenuData& d = c.d;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  Title(s, "tuning_title", &tool, "TUNING");
  auto& toolShow = BikeShow<ChonHe>(s, "ShowXeToolUI", &tool, {0, 0, 0}, false, nullptr);
  auto& gears = tool.AddComponent<ChonGear_ToolUI>();
  GameObject& barObj = s.CreateObject("tuning_toolbar", &tool);
  barObj.AddComponent<engine::RectTransform>().stretch = true;
  auto& bar = barObj.AddComponent<DragToolbar>();
  // A finger tall; the track is drawn thinner inside it.
  auto& slider = SliderAt(s, "tuning_slider", &barObj, kBottom, {0, -150}, {900, 100}, true);
  bar.ToolSlider = &slider.gameObject();
  // The new value is dropped because OnValueChange takes no argument; the bar already has the
  // slider's object from the line above.
  slider.onValueChanged.push_back([&bar](float) { bar.OnValueChange(); });
  TextAt(s, "tuning_slider_low", &barObj, kBottom, {-330, -250}, {300, 40}, "TOP SPEED", 30, kDim);
  TextAt(s, "tuning_slider_high", &barObj, kBottom, {330, -250}, {300, 40}, "ACCELERATION", 30,
         kDim);
  // The neutral middle, marked on the track: a fresh store's tuning sits at
  // the TOP SPEED end, and the way back is worth seeing.
  TextAt(s, "tuning_slider_neutral", &barObj, kBottom, {0, -250}, {240, 40}, "NEUTRAL", 30, kDim);
  GameObject& neutral = s.CreateObject("tuning_neutral", &slider.gameObject());
  Rect(neutral, kCentre, kCentre, {0, 0}, {6, 64});
  neutral.AddComponent<engine::Image>().color = {255, 255, 255, 190};
  GameObject& preview = s.CreateObject("tuning_preview", &tool);
  // Under the gear row whatever the height, above the slider's captions.
  Rect(preview, kTopLeft, kTopLeft, {40, 250}, {420, 280});
  preview.AddComponent<engine::Image>().color = kPanel;
  auto& opt = preview.AddComponent<ToolOptionController>();
  opt.CongtruGiatoc = d.CongtruGiatoc;
  opt.CongtruMaxspeed = d.CongtruMaxspeed;
  TextAt(s, "tuning_gear_caption", &preview, kTopLeft, {20, 15}, {220, 60}, "GEAR", 40, kDim);
  opt.GearText =
      &TextAt(s, "tuning_gear_label", &preview, kTopLeft, {260, 15}, {120, 60}, "", 52, kGold);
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
    // Addresses of the component's own pointer fields, so the loop can fill all six by index.
    // Captions, slots and ops must stay in the same gear order, or a toggle would show one gear
    // and switch another.
    GameObject** slots[6] = {&gears.GearI_UI,  &gears.GearII_UI, &gears.GearIII_UI,
                             &gears.GearIV_UI, &gears.GearV_UI,  &gears.GearVI_UI};
    void (ChonGear_ToolUI::*ops[6])() = {
        &ChonGear_ToolUI::enableGearI_Toggle,   &ChonGear_ToolUI::enableGearII_Toggle,
        &ChonGear_ToolUI::enableGearIII_Toggle, &ChonGear_ToolUI::enableGearIV_Toggle,
        &ChonGear_ToolUI::enableGearV_Toggle,   &ChonGear_ToolUI::enableGearVI_Toggle};
    for (int i = 0; i < 6; ++i) {
      std::string name = "tuning_gear" + std::to_string(i + 1);
      auto& t = ToggleAt(s, name.c_str(), &tool, kTop, {-425.0f + 170.0f * i, 140}, {150, 100},
                         captions[i]);
      *slots[i] = &t.gameObject();
      // Copied out of the array so the handler captures the member pointer by value; ops is a
      // local and is gone by the time a toggle changes.
      auto op = ops[i];
      // Called on every change, on or off, since the flag is ignored. The sound is a separate
      // handler behind WhenOn, so the toggle being switched off adds no second click.
      t.onValueChanged.push_back([&gears, op](bool) { (gears.*op)(); });
      t.onValueChanged.push_back(WhenOn([&snd] { snd.ChosePlay(); }));
    }
  }
  gears.ToolBar = &barObj;
  gears.ToolOption = &preview;
  ButtonAt(s, "tuning_reset", &tool, kBottomRight, {-40, -24}, {300, 100}, "RESET", [&bar, &snd] {
    snd.UsePlay();
    bar.ResetValue();
  });
  ButtonAt(s, "tuning_reset_all", &tool, kBottomRight, {-356, -24}, {300, 100}, "RESET ALL",
           [&bar, &snd] {
             snd.UsePlay();
             bar.ResetAll();
           });
  ButtonAt(s, "tuning_back", &tool, kTopLeft, {40, 24}, {260, 100}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.MainMenuON();
  });

  // Runs each time the screen is opened, so it captures only references to components and none to
  // this function's own objects.
  auto open = [&ui, &gears] {
    ui.ToolUION();
    // Must come before the layout below, which counts the toggles by their active flags.
    gears.SetAmountToggle();  // the bike in use may have another gear count now
    gears.enableToggle(0);
    // Keep the shown gear toggles centred as a row.
    GameObject* row[6] = {gears.GearI_UI,  gears.GearII_UI, gears.GearIII_UI,
                          gears.GearIV_UI, gears.GearV_UI,  gears.GearVI_UI};
    // A null or inactive slot adds 0 to the count.
    int shown = 0;
    for (GameObject* o : row) shown += o && o->activeSelf();
    // Half a step of 170 for each gap, to the left of the middle. Six shown start at -425; five
    // start at -340 and end at 340. With none shown the value is not used.
    float x = -85.0f * static_cast<float>(shown - 1);
    for (GameObject* o : row)
      if (o && o->activeSelf()) {
        // Only x moves; the height set when the toggle was built stays. Hidden toggles do not
        // advance x, so they leave no hole in the row.
        o->GetComponent<engine::RectTransform>()->offset.x = x;
        x += 170;
      }
  };
  return {toolShow.gameObject(), open};
}

}  // namespace menu_kit
