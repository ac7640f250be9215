/*
 * Runs the menu's screens one at a time and keeps the player's choices in the settings store,
 * which the race scene is loaded after. Browsing a bike or rider writes the new index to the store
 * at once, so each of those screens first holds the current choice in members, and its back button
 * writes the held value back unless USE has replaced it. The championship works the same way: it
 * holds both bikes, overwrites them with its own pair, and returns them on back. Stored indices
 * are wrapped into their table before the garage and rider screens step from them.
 */
#include "menu/UIControllers.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {
void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
bool Shown(const engine::GameObject* o) { return o && o->activeSelf(); }
void Turn(engine::GameObject* o, float degrees) {
  if (o) o->transform().Rotate({0, degrees, 0});
}

// A stored index outside its table (an old or hand-edited store) is wrapped
// into 0..count - 1 and stored, with one line saying so; browsing then steps
// from a real entry and never writes an index outside the table.
void WrapStored(engine::SettingsStore& store, engine::Log& log, const char* key, int count,
                const std::string& what) {
  // A class without a key or a table has nothing to wrap, and a count of 0 would divide by zero
  // below.
  if (!key || count <= 0) return;
  const std::int64_t v = store.GetInt(key);
  if (v >= 0 && v < count) return;
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: with 5 entries, 7 gives 2 and -1 gives 4.
  const auto wrapped = static_cast<std::int32_t>(((v % count) + count) % count);
  log.Line("menu: stored " + what + " " + std::to_string(v) + " is not one of the " +
           std::to_string(count) + "; showing " + what + " " + std::to_string(wrapped));
  store.SetInt(key, wrapped);
}
}  // namespace

// Number of bikes in class `he`. An unknown class counts 0, which makes WrapStored leave its value
// alone.
int UIControllers::CountOf(int he) const {
  switch (he) {
    case 0: return TongSoXeOpen;
    case 1: return TongSoXeOgirinal;
    case 2: return TongSoXeTwoStroke;
    case 3: return TongSoXeTwoValve;
    default: return 0;
  }
}

void UIControllers::Start() {
  MainMenuON();
  time().setTimeScale(1);  // the race may have left slow motion on
  if (AcctiveLevelText) levelText = AcctiveLevelText->GetComponent<engine::Text>();
}

// Turns only the model of the screen that is showing. Scaling by the frame's time keeps the speed
// in degrees per second, 50 one way or 80 the other, whatever the frame rate.
void UIControllers::Update() {
  if (Shown(GarageUI)) XoayXe();
  else if (Shown(ChangeCharacterUI)) XoayNhanVat();
  else if (Shown(RaceSettingUI)) XoayAI();
  else if (Shown(ToolUI)) XoayXeToolUI();
}

void UIControllers::XoayXe() { Turn(ShowXeGarageObject, time().deltaTime() * 50); }
void UIControllers::XoayNhanVat() { Turn(ShowNhanVatObject, time().deltaTime() * -80); }
void UIControllers::XoayAI() { Turn(ShowXeAI, time().deltaTime() * -80); }
void UIControllers::XoayXeToolUI() { Turn(ShowXeToolUI, time().deltaTime() * 50); }

// --- screens -----------------------------------------------------------------

void UIControllers::OffTatCaUI() {
  Show(MainMenuUI, false);
  Show(ChampionRaceUI, false);
  Show(RaceSettingUI, false);
  Show(GarageUI, false);
  Show(ChangeCharacterUI, false);
  Show(BackButton, false);
  Show(ToolUI, false);
}

void UIControllers::MainMenuON() {
  OffTatCaUI();
  Show(MainMenuUI, true);
}

void UIControllers::ChampionRaceON() {
  OffTatCaUI();
  Show(ChampionRaceUI, true);
  // Must come before SetChampion, which overwrites the classes and bikes being held here.
  TamLuuXePlayerVaAI();
  SetChampion();
  SetRandomAIChacter();
}

void UIControllers::RaceSettingON() {
  OffTatCaUI();
  Show(RaceSettingUI, true);
  Show(BackButton, true);
  SetRandomAIChacter();
  // Comes last because it may step the opponent on to another bike, which also draws the rider
  // again.
  ChongTrungXe();
}

void UIControllers::GarageON() {
  OffTatCaUI();
  Show(GarageUI, true);
  Show(BackButton, true);
  // Wraps the stored bike first, so that the next line holds a real index. The mark it sets still
  // compares with the bike held before, hence the second MarkCurrentBike once the new one is held.
  CheckLevelCanUse();
  SetBienTamThoi();
  MarkCurrentBike();
}

void UIControllers::ChangeCharacterON() {
  OffTatCaUI();
  Show(ChangeCharacterUI, true);
  Show(BackButton, true);
  StartChangeCharacterUI();
}

void UIControllers::ToolUION() {
  OffTatCaUI();
  Show(ToolUI, true);
}

// --- race start, stepper, reset ---------------------------------------------

void UIControllers::btn_StartRace() {
  // The mode is stored before the scene loads: 0 here, 1 for single, 3 for launch practice and 2
  // for the championship. Only the championship start also sets distance and opponent level.
  store().SetInt(Keys::SingleMode, 0);
  game().LoadScene("2k");
}

void UIControllers::btn_StartSingleMode() {
  store().SetInt(Keys::SingleMode, 1);
  game().LoadScene("2k");
}

void UIControllers::btn_StartLaunchPractice() {
  store().SetInt(Keys::SingleMode, 3);
  game().LoadScene("2k");
}

// Both steppers add in 64 bits: a stored value near the int limit wraps like
// any other instead of overflowing.
void UIControllers::btn_RaceLevel(int levels) {
  std::int64_t level = std::int64_t{store().GetInt(Keys::RaceLevel)} + levels;
  // Keeps the level in 1 to 3. Passing an end lands on the opposite end without carrying the
  // excess: 3 + 1 and 3 + 2 both give 1, and 1 - 1 gives 3.
  if (level >= 4) level = 1;
  if (level <= 0) level = 3;
  store().SetInt(Keys::RaceLevel, static_cast<std::int32_t>(level));
}

// Stores metres, not the 0 / 1 the toggles and the race use; no control offers it.
void UIControllers::btn_DuongChay(int z) {
  std::int64_t metres = std::int64_t{store().GetInt(Keys::DuongChay)} + std::int64_t{201} * z;
  // From 603 a step up makes 804 and returns to 201; from 201 a step down makes 0 and goes to 603.
  if (metres >= 604) metres = 201;
  if (metres <= 200) metres = 603;
  store().SetInt(Keys::DuongChay, static_cast<std::int32_t>(metres));
  if (Distance_text) Distance_text->text = std::to_string(metres) + "m";
}

void UIControllers::CleanAllKey() { store().DeleteAll(); }

// --- garage -----------------------------------------------------------------

void UIControllers::WrapStoredBike() {
  const int he = store().GetInt(Keys::HePlayer);
  WrapStored(store(), log(), Keys::XeDangChonOf(he), CountOf(he),
             "class " + std::to_string(he) + " bike");
}

void UIControllers::WrapStoredRider() {
  WrapStored(store(), log(), Keys::CharDangChon, TongSoChar, "rider");
}

// Runs on opening, after every browse and after every class change, so the
// stored bike is a real one whichever way the garage got to it.
void UIControllers::CheckLevelCanUse() {
  WrapStoredBike();
  int he = store().GetInt(Keys::HePlayer);
  const char* key = Keys::XeDangChonOf(he);
  int xe = key ? store().GetInt(key) : 0;
  int unlock = Pelnox::LayLevelCuaXe(he, xe);
  // Levels are stored from 0 and shown from 1: a bike with unlock 5 is locked at stored level 4,
  // and the label reads 6.
  if (store().GetInt(Keys::PlayerLevel) < unlock) {
    Show(GarageUseButton, false);
    Show(ActiveLevelUI, true);
    if (levelText) levelText->text = std::to_string(unlock + 1);
  } else {
    Show(GarageUseButton, true);
    Show(ActiveLevelUI, false);
  }
  // Has to follow the lock display, since it reads whether ActiveLevelUI is showing and may hide
  // the USE button just shown.
  MarkCurrentBike();
}

// The bike held when the garage opened or USE was last pressed is the one the
// player rides: it says so and offers no USE.
void UIControllers::MarkCurrentBike() {
  const int he = store().GetInt(Keys::HePlayer);
  const char* key = Keys::XeDangChonOf(he);
  const bool locked = ActiveLevelUI && ActiveLevelUI->activeSelf();
  // `key` is tested first so that a class without one never reaches the GetInt. This method can
  // only hide USE; CheckLevelCanUse brings it back on the next browse.
  const bool current = key && he == HeTamThoi && store().GetInt(key) == XeTamThoi && !locked;
  Show(GarageCurrentUI, current);
  if (current) Show(GarageUseButton, false);
}

// Holds the stored class and bike as the player's own. For a class without a key, the bike held
// earlier stays.
void UIControllers::SetBienTamThoi() {
  HeTamThoi = store().GetInt(Keys::HePlayer);
  if (const char* key = Keys::XeDangChonOf(HeTamThoi)) XeTamThoi = store().GetInt(key);
}

// Undoes browsing by writing the held pair back. Only the held class's bike is rewritten; other
// classes keep the index last browsed to.
void UIControllers::SetHeVaXePlayer() {
  store().SetInt(Keys::HePlayer, HeTamThoi);
  if (const char* key = Keys::XeDangChonOf(HeTamThoi)) store().SetInt(key, XeTamThoi);
}

void UIControllers::NextGarageUI_Button() {
  WrapStoredBike();
  int he = store().GetInt(Keys::HePlayer);
  if (const char* key = Keys::XeDangChonOf(he)) {
    const std::int64_t b = store().GetInt(key);  // steps in 64 bits, narrowed into the table
    // Wraps at the end of the class: with 5 bikes, 4 goes to 0. The equality test is enough
    // because the index was wrapped into the table above.
    store().SetInt(key, Keys::Narrow(key, b == CountOf(he) - 1 ? 0 : b + 1));
  }
  CheckLevelCanUse();
}

void UIControllers::PreGarageUI_Button() {
  WrapStoredBike();
  int he = store().GetInt(Keys::HePlayer);
  if (const char* key = Keys::XeDangChonOf(he)) {
    const std::int64_t b = store().GetInt(key);
    store().SetInt(key, Keys::Narrow(key, b == 0 ? CountOf(he) - 1 : b - 1));
  }
  CheckLevelCanUse();
}

void UIControllers::UseGarage_Button() {
  SetBienTamThoi();
  // Taking a bike into use puts all six stored tuning values back to 0.5.
  for (int g = 1; g <= 6; ++g) store().SetFloat(Keys::DragToolOf(g), 0.5f);
  MarkCurrentBike();
}

void UIControllers::btn_Garage_Back() {
  MainMenuON();
  SetHeVaXePlayer();
}

// --- opponent and championship ------------------------------------------------

void UIControllers::SetRandomAIChacter() {
  const int n = TongSoChar;
  if (n < 2) return;  // no other rider to draw
  // A stored index outside the list draws as its nearest end.
  const int c =
      static_cast<int>(std::clamp<std::int64_t>(store().GetInt(Keys::CharDangChon), 0, n - 1));
  auto& r = random();
  int pick;
  if (c == 0) {
    pick = r.Range(1, n - 1);
  } else if (c == n - 1) {
    pick = r.Range(0, n - 2);
  } else if (r.Range(1, 2) == 1) {
    pick = r.Range(0, c - 1);
  } else {
    pick = r.Range(c + 1, n - 1);
  }
  store().SetInt(Keys::CharDangChonAI, pick);
}

// Steps the opponent's bike forward, with a new rider each time. Bikes of different classes cannot
// match, so the player's bike `p` is stepped over only within the same class.
void UIControllers::ChangeNextAI() {
  SetRandomAIChacter();
  int k = store().GetInt(Keys::HeAI);
  const char* aiKey = Keys::XeDangChonAIOf(k);
  if (!aiKey) return;
  const std::int64_t n = CountOf(k);
  std::int64_t a = store().GetInt(aiKey);  // steps in 64 bits, narrowed into the table
  if (k != store().GetInt(Keys::HePlayer)) {
    a = a < n - 1 ? a + 1 : 0;
  } else {
    const std::int64_t p = store().GetInt(Keys::XeDangChonOf(k));
    // With 5 bikes: from 1 with the player on 2 it goes to 3, from 3 with the player on 4 it wraps
    // to 0, and from 4 with the player on 0 it goes to 1.
    if (a + 1 == p) a = p == n - 1 ? 0 : a + 2;
    else if (a < n - 1) a = a + 1;
    else a = p == 0 ? 1 : 0;
  }
  store().SetInt(aiKey, Keys::Narrow(aiKey, a));
}

void UIControllers::ChangePreAI() {
  SetRandomAIChacter();
  int k = store().GetInt(Keys::HeAI);
  const char* aiKey = Keys::XeDangChonAIOf(k);
  if (!aiKey) return;
  const std::int64_t n = CountOf(k);
  std::int64_t a = store().GetInt(aiKey);
  if (k != store().GetInt(Keys::HePlayer)) {
    a = a != 0 ? a - 1 : n - 1;
  } else {
    const std::int64_t p = store().GetInt(Keys::XeDangChonOf(k));
    // The mirror of ChangeNextAI. With 5 bikes: from 3 with the player on 2 it goes to 1, from 1
    // with the player on 0 it wraps to 4, and from 0 with the player on 4 it goes to 3.
    if (a - 1 == p) a = p != 0 ? a - 2 : n - 1;
    else if (a != 0) a = a - 1;
    else a = p == n - 1 ? n - 2 : n - 1;
  }
  store().SetInt(aiKey, Keys::Narrow(aiKey, a));
}

void UIControllers::ChongTrungXe() {
  int k = store().GetInt(Keys::HeAI);
  const char* aiKey = Keys::XeDangChonAIOf(k);
  if (!aiKey || k != store().GetInt(Keys::HePlayer)) return;
  // One step forward is enough to part them: both on 2 puts the opponent on 3.
  if (store().GetInt(aiKey) == store().GetInt(Keys::XeDangChonOf(k))) ChangeNextAI();
}

void UIControllers::TamLuuXePlayerVaAI() {
  HePlayertamluu = store().GetInt(Keys::HePlayer);
  if (const char* key = Keys::XeDangChonOf(HePlayertamluu)) XePlayertamluu = store().GetInt(key);
  HeAItamluu = store().GetInt(Keys::HeAI);
  if (const char* key = Keys::XeDangChonAIOf(HeAItamluu)) XeAItamluu = store().GetInt(key);
}

void UIControllers::SetChampion() {
  // The race is kept in `Cham` because its distance and opponent level reach the store only when
  // btn_StartChampionMode runs; backing out leaves those two settings untouched.
  Cham = Pelnox::GetChampionRace(store().GetInt(Keys::PlayerLevel));
  store().SetInt(Keys::HePlayer, Cham.HePlayer);
  if (const char* key = Keys::XeDangChonOf(Cham.HePlayer)) store().SetInt(key, Cham.XePlayer);
  store().SetInt(Keys::HeAI, Cham.HeAI);
  if (const char* key = Keys::XeDangChonAIOf(Cham.HeAI)) store().SetInt(key, Cham.XeAI);
  bool far = Cham.Distance != 0;
  Show(Sprite201m, !far);
  Show(Sprite402m, far);
}

void UIControllers::TraVeXePlayerVaAI() {
  store().SetInt(Keys::HePlayer, HePlayertamluu);
  if (const char* key = Keys::XeDangChonOf(HePlayertamluu)) store().SetInt(key, XePlayertamluu);
  store().SetInt(Keys::HeAI, HeAItamluu);
  if (const char* key = Keys::XeDangChonAIOf(HeAItamluu)) store().SetInt(key, XeAItamluu);
}

void UIControllers::btn_Back_ChampionRace() {
  TraVeXePlayerVaAI();
  MainMenuON();
}

// The held bikes are not written back here, so the championship's pair is what the store has when
// the race loads.
void UIControllers::btn_StartChampionMode() {
  store().SetInt(Keys::SingleMode, 2);
  store().SetInt(Keys::DuongChay, Cham.Distance);
  store().SetInt(Keys::RaceLevel, Cham.LevelAI);
  game().LoadScene("2k");
}

// --- rider screen -------------------------------------------------------------

void UIControllers::StartChangeCharacterUI() {
  WrapStoredRider();
  BienDungTamChangeCharacterUI = store().GetInt(Keys::CharDangChon);
  MarkCurrentRider();
}

// Riders have no level lock, so exactly one of the mark and the USE button is asked to show.
void UIControllers::MarkCurrentRider() {
  const bool current = store().GetInt(Keys::CharDangChon) == BienDungTamChangeCharacterUI;
  Show(RiderCurrentUI, current);
  Show(RiderUseButton, !current);
}

void UIControllers::NextChangeCharacterUI_Button() {
  WrapStoredRider();
  const std::int64_t c = store().GetInt(Keys::CharDangChon);
  store().SetInt(Keys::CharDangChon,
                 Keys::Narrow(Keys::CharDangChon, c == TongSoChar - 1 ? 0 : c + 1));
  MarkCurrentRider();
}

void UIControllers::PreChangeCharacterUI_Button() {
  WrapStoredRider();
  const std::int64_t c = store().GetInt(Keys::CharDangChon);
  store().SetInt(Keys::CharDangChon,
                 Keys::Narrow(Keys::CharDangChon, c == 0 ? TongSoChar - 1 : c - 1));
  MarkCurrentRider();
}

void UIControllers::UseChangeCharacter_Button() { StartChangeCharacterUI(); }

void UIControllers::btn_ChangeCharacter_Back() {
  MainMenuON();
  // Browsing has already stored the rider last looked at, so leaving without USE must put the held
  // one back.
  store().SetInt(Keys::CharDangChon, BienDungTamChangeCharacterUI);
}
