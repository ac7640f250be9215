// The rider screen: the riders one at a time, their names, and USE.
#include <vector>

#include "menu/SoundOnClick.h"
#include "menu/UIControllers.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {
namespace {

// Puts the name of the shown entry of a model list on a label (the rider
// picker shows models only).
class ShownName : public engine::Component {
 public:
  // A borrowed pointer to the picker's own vector, not a copy, so entries added later are seen
  // too; Update does nothing until both pointers are set.
  const std::vector<GameObject*>* list = nullptr;
  engine::Text* label = nullptr;
  void Update() override {
    if (!list || !label) return;
    // The first active entry in list order wins. With none active, the label keeps its last text.
    for (GameObject* o : *list)
      if (o && o->activeSelf()) {
        // Compared first, so an unchanged name is not assigned again on every frame.
        if (label->text != o->name) label->text = o->name;
        return;
      }
  }
};

}  // namespace

// The button handlers run long after this function returns. They hold references to the UI
// controller, the sound component and the notice, so those objects must outlive the buttons.
RiderParts BuildRiderScreen(MenuContext& c, GameObject& rider) {
  Scene& s = c.s;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  Title(s, "rider_title", &rider, "RIDER");
  GameObject& riderShow = s.CreateObject("ShowNhanVatObject", &rider);
  auto& riderPicker = RiderShow(s, riderShow, false, c.d);
  GameObject& riderName = TextAt(s, "rider_name", &rider, kTop, {0, 170}, {600, 80}, "", 56);
  auto& namer = riderName.AddComponent<ShownName>();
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
  auto& riderUsedNotice = riderUsed.AddComponent<UsedNotice>();
  // Starts inactive; the USE handler below flashes it after the choice has been passed on.
  riderUsed.SetActive(false);
  auto& riderUse = ButtonAt(s, "rider_use", &rider, kBottomRight, {-40, -40}, {360, 110}, "USE",
                            [&ui, &snd, &riderUsedNotice] {
                              snd.UsePlay();
                              ui.UseChangeCharacter_Button();
                              riderUsedNotice.Flash();
                            });
  GameObject& riderCurrent = CurrentBadge(s, "rider_current", rider, "YOUR RIDER");
  return {riderShow, riderUse.gameObject(), riderCurrent};
}

}  // namespace menu_kit
