#include "app/presets.h"

#include <string_view>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "scenes/scenes.h"

namespace {

void LoadBike(engine::SettingsStore& store, std::uint8_t object, int he, int xe) {
  Pelnox::SetDragBikeOfClass(store, he, object, xe);
}

bool Written(const engine::SettingsStore& store, std::string_view key) {
  for (const auto& e : store.Entries())
    if (e.key == key) return true;
  return false;
}

// Stands in for the menu scene until the menus are built, so that "back"
// still leaves the race.
void BuildPlaceholderMenu(engine::Scene& scene) { scene.CreateObject("MenuPlaceholder"); }

}  // namespace

void RegisterHeadlessScenes(engine::Game& game) {
  RegisterGameScenes(game);
  if (!game.HasScene("MenuGame")) game.RegisterScene("MenuGame", BuildPlaceholderMenu);
}

void PresetStore(engine::SettingsStore& store, const RunOptions& o) {
  int pc = o.playerClass, pb = o.playerBike, ac = o.opponentClass, ab = o.opponentBike;
  // A fresh store has no bikes at all; give it the garage's first bike.
  if (pc < 0 && !Written(store, Keys::SoCapSo)) pc = 0, pb = 0;
  if (ac < 0 && !Written(store, Keys::SoCapSoAI)) ac = 0, ab = 0;
  if (pc >= 0) {
    store.SetInt(Keys::HePlayer, pc);
    store.SetInt(Keys::XeDangChonOf(pc), pb);
    LoadBike(store, 1, pc, pb);
  }
  if (ac >= 0) {
    store.SetInt(Keys::HeAI, ac);
    store.SetInt(Keys::XeDangChonAIOf(ac), ab);
    LoadBike(store, 0, ac, ab);
  }
  if (o.mode >= 0) store.SetInt(Keys::SingleMode, o.mode);
  if (o.distance >= 0) store.SetInt(Keys::DuongChay, o.distance);
  if (o.difficulty >= 0) store.SetInt(Keys::RaceLevel, o.difficulty);
  std::vector<float> tools = o.tuning;
  if (tools.empty() && !Written(store, Keys::DragTool1)) tools = {0.5f};
  // A copy: assign() from one of the vector's own elements reads it after it is gone.
  if (tools.size() == 1) tools = std::vector<float>(6, tools[0]);
  for (size_t g = 0; g < tools.size() && g < 6; ++g)
    store.SetFloat(Keys::DragToolOf(static_cast<int>(g) + 1), tools[g]);
  for (size_t g = tools.size(); !tools.empty() && g < 6; ++g)
    store.SetFloat(Keys::DragToolOf(static_cast<int>(g) + 1), 0.5f);
}
