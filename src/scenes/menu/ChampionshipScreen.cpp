// The championship screen: the level, the ladder's two bikes nose to nose,
// the race's distance badge, BACK and START.
#include <algorithm>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"
#include "menu/ChonHe.h"
#include "menu/ChonHe_AI.h"
#include "menu/LevelBoard.h"
#include "menu/SoundOnClick.h"
#include "menu/UIControllers.h"
#include "scenes/menu/MenuScreens.h"

namespace menu_kit {
namespace {

// Says how hard the championship's race for the player's level is, as the
// ladder has it (the race settings' difficulty plays no part in it).
class ChampionDifficulty : public engine::Component {
 public:
  engine::Text* Label = nullptr;
  void Update() override {
    if (!Label) return;
    static constexpr const char* kNames[] = {"DIFFICULTY: EASY", "DIFFICULTY: MEDIUM",
                                             "DIFFICULTY: HARD", "DIFFICULTY: HARDEST"};
    const int level = Pelnox::GetChampionRace(store().GetInt(Keys::PlayerLevel)).LevelAI;
    const char* name = kNames[std::clamp(level, 0, 3)];
    if (Label->text != name) Label->text = name;
  }
};

}  // namespace

ChampionshipParts BuildChampionshipScreen(MenuContext& c, GameObject& champ) {
  Scene& s = c.s;
  UIControllers& ui = c.ui;
  SoundOnClick& snd = c.snd;
  Title(s, "champ_title", &champ, "CHAMPIONSHIP");
  TextAt(s, "champ_level_caption", &champ, kTop, {-80, 124}, {200, 64}, "LEVEL", 44, kDim);
  GameObject& champLevel =
      TextAt(s, "champ_level", &champ, kTop, {80, 124}, {120, 64}, "", 56, kGold);
  champLevel.AddComponent<LevelBoard>().LevelText = &champLevel;
  auto* champPlayerName =
      TextAt(s, "champ_player_bike", &champ, kBottom, {-360, -200}, {600, 60}, "", 44)
          .GetComponent<engine::Text>();
  TextAt(s, "champ_vs", &champ, kBottom, {0, -200}, {120, 60}, "VS", 52, kGold);
  auto* champAIName = TextAt(s, "champ_ai_bike", &champ, kBottom, {360, -200}, {600, 60}, "", 44)
                          .GetComponent<engine::Text>();
  GameObject& badge201 = TextAt(s, "Sprite201m", &champ, kTop, {-170, 192}, {240, 72}, "201 m", 48);
  badge201.AddComponent<engine::Image>().sprite = "badge";
  GameObject& badge402 = TextAt(s, "Sprite402m", &champ, kTop, {-170, 192}, {240, 72}, "402 m", 48);
  badge402.AddComponent<engine::Image>().sprite = "badge";
  // Side on and nose to nose: the models' front is +z, away from the camera.
  BikeShow<ChonHe>(s, "ChampPlayerShow", &champ, {-1.6f, 0, 0}, false, champPlayerName)
      .transform()
      .localRotation = engine::Quat::Euler(0, 90, 0);
  BikeShow<ChonHe_AI>(s, "ChampAIShow", &champ, {1.6f, 0, 0}, true, champAIName)
      .transform()
      .localRotation = engine::Quat::Euler(0, -90, 0);
  // Whose bike is whose, and how hard the opponent rides.
  TextAt(s, "champ_you", &champ, kBottom, {-360, -256}, {600, 50}, "YOU", 36, kGold);
  TextAt(s, "champ_rival", &champ, kBottom, {360, -256}, {600, 50}, "OPPONENT", 36, kDim);
  GameObject& difficulty =
      TextAt(s, "champ_difficulty", &champ, kTop, {170, 192}, {380, 72}, "", 30, kDim);
  difficulty.AddComponent<engine::Image>().sprite = "badge";
  difficulty.GetComponent<engine::Text>()->text.reserve(32);  // written as the screen opens
  champ.AddComponent<ChampionDifficulty>().Label = difficulty.GetComponent<engine::Text>();
  ButtonAt(s, "champ_back", &champ, kTopLeft, {40, 24}, {260, 100}, "BACK", [&ui, &snd] {
    snd.BackPlay();
    ui.btn_Back_ChampionRace();
  });
  ButtonAt(s, "champ_start", &champ, kBottom, {0, -24}, {420, 110}, "START", [&ui, &snd] {
    snd.StartRacePlay();
    ui.btn_StartChampionMode();
  });
  return {badge201, badge402};
}

}  // namespace menu_kit
