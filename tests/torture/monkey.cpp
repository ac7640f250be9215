/*
 * Plays the game like a careless player and checks after each tick that its state still makes
 * sense. A test loop calls Monkey::Before, then the game's Tick, then Invariants::AfterTick: the
 * first presses, drags or releases controls of the live scene, the last reads the scene, the race
 * flags and the store. Random choices come from a seeded generator, and failures are collected as
 * text for the test to report. Both sides look at the same engine::Game and keep memory between
 * ticks, such as names still pressed or the result already shown.
 */
#include "monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "menu/UIControllers.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

namespace torture {

// Looks at the first character only, so "1" and "10" both switch it on, while an unset or empty
// variable leaves it off.
bool LongRun() {
  const char* v = std::getenv("DRAGBIKE_LONG");
  return v && v[0] == '1';
}

// The line goes to stdout in any case. The file named by the environment is opened for appending,
// so summaries of several tests gather there, and one that cannot be opened is passed over.
void Summary(const std::string& line) {
#if defined(__SANITIZE_ADDRESS__)
  const char* build = "[sanitizers] ";
#else
  const char* build = "[release] ";
#endif
  std::printf("%s%s\n", build, line.c_str());
  if (const char* path = std::getenv("DRAGBIKE_TORTURE_SUMMARY")) {
    if (std::FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s%s\n", build, line.c_str());
      std::fclose(f);
    }
  }
}

// ---- the monkey ---------------------------------------------------------------------

Monkey::Monkey(engine::Game& game, std::uint64_t seed)
    : game_(game), rng_(seed * 2654435761u + 17), bot_(static_cast<double>(seed % 11) / 10, seed) {}

// The pointers belong to the scene, so use them at once and don't keep them across a tick, which
// may load another scene. An object with several usable controls is listed once.
std::vector<engine::GameObject*> Monkey::Controls() const {
  std::vector<engine::GameObject*> out;
  engine::Scene* scene = game_.scene();
  if (!scene) return out;
  for (const auto& o : scene->objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    auto* b = o->GetComponent<engine::Button>();
    auto* t = o->GetComponent<engine::Toggle>();
    auto* s = o->GetComponent<engine::Slider>();
    if ((b && b->interactable) || (t && t->interactable) || (s && s->interactable)) {
      out.push_back(o.get());
    }
  }
  return out;
}

void Monkey::Before() {
  engine::Scene* scene = game_.scene();
  if (!scene) return;
  // A tap lasts one tick: pressed before it, released here before the next. Names are kept instead
  // of pointers because the tick between may have destroyed the object or changed the scene.
  for (const std::string& name : taps_) {
    if (engine::GameObject* o = scene->Find(name)) game_.ReleaseControl(*o);
  }
  taps_.clear();
  // While an advert shows, neither the bot nor the monkey touches the game. Taps were released
  // above, so none stays down behind it.
  if (game_.adverts().Showing()) {
    if (Chance(30)) game_.adverts().CloseShown();  // the X in the corner
    return;
  }
  const bool race = scene->FindComponent<PlayerController>() != nullptr;
  if (race) bot_.Before(game_);
  // While a race runs the bot rides and the monkey only now and then
  // interferes; on its result and its pause screen it taps as in the menus.
  const auto* gct = scene->FindComponent<GameConTroller>();
  // A launch practice never ends by itself: there the monkey taps freely.
  const bool practice =
      game_.store().GetInt(Keys::SingleMode) == GameConTroller::kLaunchPractice;
  const bool riding =
      race && !practice && !GameConTroller::DaCoKetQua && !(gct && gct->GamePause);
  if (!Chance(riding ? 900 : 6)) return;
  const auto controls = Controls();
  if (controls.empty()) return;
  engine::GameObject& c =
      *controls[static_cast<std::size_t>(rng_.Range(0, static_cast<int>(controls.size()) - 1))];
  ++actions_;
  // Of the ten draws, 0 to 5 tap or drag, 6 and 7 press and hold, 8 and 9 release. A slider drawn
  // with 6 or 7 is pressed like a button.
  const int what = rng_.Range(0, 9);
  if (auto* s = c.GetComponent<engine::Slider>(); s && what < 6) {
    game_.SetSlider(c, rng_.Range(-0.2f, 1.2f));  // past the ends too
  } else if (what < 6) {
    game_.PressControl(c);
    taps_.push_back(c.name);
  } else if (what < 8) {
    game_.PressControl(c);
    held_.push_back(c.name);
  } else if (!held_.empty()) {
    // Picks any held name, so releases come in a different order from the presses. If the scene no
    // longer has that object, the entry is simply dropped.
    const auto i = static_cast<std::size_t>(rng_.Range(0, static_cast<int>(held_.size()) - 1));
    if (engine::GameObject* o = scene->Find(held_[i])) game_.ReleaseControl(*o);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
  } else {
    game_.ReleaseControl(c);  // a release nothing pressed
  }
}

// ---- invariants ---------------------------------------------------------------------

namespace {

// The longest number a label shows, in digits ("4.825" -> 3, "Open 12, Open 13" -> 2).
std::size_t Digits(const std::string& text) {
  // Any character that is no digit ends the run, so "-2147483648" counts 10 and "1.5" counts 1.
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The digits each numeric label has room for; any other label (names and
// captions, "Open 20", "201 m") at most three.
std::size_t FieldOf(std::string_view name) {
  static const std::map<std::string_view, std::size_t> kFields = {
      {"txtSoHienTai", 1},
      {"txtTocDoHienTai", 3},
      {"SpeedText", 4},  // "0000" after a false
                         // start
      {"TimeText", 4},
      {"PlayerTimeText", 4},
      {"LevelText", 3},
      {"menu_level", 3},
      {"champ_level", 3},
      {"garage_lock_level", 2},
      {"perf_gears", 1},
      {"tuning_gear_label", 1},
      {"dist_far", 4},  // "1319 ft"
      {"Sprite402m", 4},
      {"SlipHead_1000", 4},  // "1000 ft"
      {"SlipHead_quarter", 4},  // "1319 ft"
  };
  auto it = kFields.find(name);
  return it == kFields.end() ? 3 : it->second;
}

const engine::GameObject* const* Screens(const UIControllers& ui, std::size_t* n) {
  // The array is reused by the next call on this thread, and entries may be null.
  static thread_local const engine::GameObject* list[6];
  list[0] = ui.MainMenuUI;
  list[1] = ui.ChampionRaceUI;
  list[2] = ui.RaceSettingUI;
  list[3] = ui.GarageUI;
  list[4] = ui.ChangeCharacterUI;
  list[5] = ui.ToolUI;
  *n = 6;
  return list;
}

}  // namespace

Invariants::Invariants(engine::Game& game, engine::SettingsStore& raw, InvariantOptions options)
    : game_(game), raw_(raw), options_(options) {}

void Invariants::Fail(const std::string& what) {
  // Keeps the first 20 failures, so a fault repeated every frame cannot flood the report.
  if (failures_.size() < 20) {
    failures_.push_back("frame " + std::to_string(frames_) + " in " +
                        (game_.scene() ? game_.scene()->name() : std::string("-")) + ": " + what);
  }
}

void Invariants::SceneStarted() {
  if (game_.time().timeScale() != 1.0f)
    Fail("time scale " + std::to_string(game_.time().timeScale()) + " at the scene's start");
  // Forget the previous scene's result and screen, or a second race would be compared with the
  // first one's outcome.
  result_.reset();
  shownScreen_ = nullptr;
  if (game_.scene()->FindComponent<GameConTroller>()) {
    ++races_;
    if (GameConTroller::BatDauChay || GameConTroller::BatDauDem || GameConTroller::DaCoKetQua)
      Fail("race flags left set at the race's start");
  }
}

void Invariants::CheckMenu() {
  auto* ui = game_.scene()->FindComponent<UIControllers>();
  if (!ui) return;
  std::size_t n = 0;
  const engine::GameObject* const* screens = Screens(*ui, &n);
  int shown = 0;
  const engine::GameObject* which = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    if (screens[i] && screens[i]->activeSelf()) {
      ++shown;
      which = screens[i];
    }
  }
  if (shown != 1) Fail(std::to_string(shown) + " menu screens shown at once");
  // The first screen after a load counts as a switch too, since shownScreen_ was cleared.
  if (which != shownScreen_) {
    ++switches_;
    shownScreen_ = which;
  }
}

// Once the result panel is up, its outcome, speed and time must stay frozen. The first sight is
// stored as "WIN|speed|time", and any later difference fails.
void Invariants::CheckRace() {
  auto* gct = game_.scene()->FindComponent<GameConTroller>();
  if (!gct || !GameConTroller::DaCoKetQua || !gct->MenuUI || !gct->MenuUI->activeInHierarchy())
    return;
  auto on = [](const engine::GameObject* o) { return o && o->activeSelf(); };
  std::string shown = on(gct->WIN_UI)      ? "WIN"
                      : on(gct->AIWIN_UI)  ? "AIWIN"
                      : on(gct->FAILED_UI) ? "FAILED"
                                           : "-";
  // Appended piece by piece: GCC 12's -O3 -Wrestrict misreads a chain of +.
  shown += '|';
  if (gct->speedText) shown += gct->speedText->text;
  shown += '|';
  if (gct->timeText) shown += gct->timeText->text;
  if (!result_) {
    result_ = shown;
    ++results_;
  } else if (*result_ != shown) {
    Fail("the shown result changed from " + *result_ + " to " + shown);
  }
}

void Invariants::CheckLabelsAndLooks() {
  for (const auto& o : game_.scene()->objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    if (auto* t = o->GetComponent<engine::Text>()) {
      if (Digits(t->text) > FieldOf(o->name))
        Fail("label " + o->name + " shows '" + t->text.substr(0, 40) + "'");
    }
    if (auto* v = o->GetComponent<engine::Visual>()) {
      if (v->kind == "bike") {
        // A class reporting no bikes still allows variant 0.
        const int count = std::max(1, Pelnox::BikeCount(v->shade));
        if (v->shade < 0 || v->shade > 3 || v->variant < 0 || v->variant >= count)
          Fail("bike " + o->name + " looks up class " + std::to_string(v->shade) + " bike " +
               std::to_string(v->variant));
      } else if (v->kind == "rider" && (v->variant < 0 || v->variant >= Keys::kRiderCount)) {
        Fail("rider " + o->name + " looks up rider " + std::to_string(v->variant));
      }
    }
  }
  if (engine::GameObject* name = game_.scene()->Find("rider_name")) {
    auto* t = name->GetComponent<engine::Text>();
    if (name->activeInHierarchy() && t && t->text.empty()) Fail("the rider screen names no rider");
  }
}

void Invariants::CheckStore() {
  for (const Keys::KeyInfo& k : Keys::All()) {
    const engine::StoredValue* v = raw_.Find(k.name);
    if (!v) continue;
    const double x = v->kind == engine::StoredValue::Kind::Int ? v->i : v->f;
    // Written as a negated range test so that NaN, for which both comparisons are false, fails as
    // well. A key not in the store was skipped above.
    if (v->kind != k.kind || !(x >= k.lo && x <= k.hi))
      Fail(std::string("the game stored ") + k.name + " = " + std::to_string(x));
  }
}

void Invariants::AfterTick() {
  ++frames_;
  engine::Scene* scene = game_.scene();
  if (!scene) return;
  // Compares the load count, not the scene's name, so reloading the same scene also starts afresh.
  // This must precede the checks below, which rely on the cleared state.
  if (game_.sceneLoads() != seenLoads_) {
    seenLoads_ = game_.sceneLoads();
    SceneStarted();
  }
  if (scene->name() == "MenuGame") CheckMenu();
  CheckRace();
  CheckLabelsAndLooks();
  if (options_.storedValuesLegal) CheckStore();
}

}  // namespace torture
