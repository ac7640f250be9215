// Every screen of the game at phone and monitor aspects: what is shown stays
// on screen, and no two controls (nor a control and a label outside it)
// overlap, so every touch lands on the control the player sees.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "common/menu_screens.h"
#include "common/race_finish.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/online_boards.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "presentation/StartusBar.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "platform/sdl/text.h"
#include "engine/ui_walk.h"
#include "scenes/scenes.h"

using engine::GameObject;
using engine::Rect;

namespace {

struct Aspect {
  int w, h;
};
// 9:19.5 and 3:4 upright phones and tablets, 4:3, 16:9, 19.5:9 and 21:9,
// and the window sizes people use.
constexpr Aspect kAspects[] = {{1080, 2340}, {1080, 2400}, {1080, 1440}, {1440, 1080},
                               {1920, 1080}, {2340, 1080}, {2520, 1080}, {2400, 1080},
                               {1280, 960},  {1280, 720},  {1280, 1024}};

bool IsControl(const GameObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() ||
         o.GetComponent<engine::Slider>();
}
bool Inside(const GameObject& o, const GameObject* ancestor) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}
bool Overlap(const Rect& a, const Rect& b) {
  const float e = 0.5f;  // touching edges are fine
  return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}
std::string Describe(const GameObject& o, const Rect& r) {
  return o.name + " [" + std::to_string(static_cast<int>(r.x)) + "," +
         std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.w)) +
         "x" + std::to_string(static_cast<int>(r.h)) + "]";
}

// Where a label's letters are drawn: its text's size at its font size,
// aligned in its rectangle, never wider than the rectangle (long text shrinks).
Rect InkBox(sdlfront::TextCache& fonts, const engine::Text& t, Rect r, float sw, float sh) {
  int tw = 0, th = 0;
  int px = static_cast<int>(t.fontSize * engine::UiScale(sw, sh) + 0.5f);
  if (!fonts.Measure(t.text, px, t.bold, tw, th)) {
    ADD_FAILURE() << "cannot measure '" << t.text << "': its whole rectangle stands in";
    return r;
  }
  float w = std::min(static_cast<float>(tw), r.w), ht = static_cast<float>(th);
  if (static_cast<float>(tw) > r.w) ht *= r.w / static_cast<float>(tw);
  float x = r.x;
  if (t.align == engine::TextAlign::Center) x = r.x + (r.w - w) / 2;
  if (t.align == engine::TextAlign::Right) x = r.x + r.w - w;
  return {x, r.y + (r.h - ht) / 2, w, ht};
}

// Checks the scene's current screen at every aspect.
void CheckScreen(const engine::Scene& scene, const std::string& what) {
  static sdlfront::TextCache fonts;
  static bool opened = [] {
    std::string err;
    return fonts.Open(err);
  }();
  ASSERT_TRUE(opened) << "fonts-dejavu-core is needed to measure labels";
  for (const Aspect& a : kAspects) {
    // Each aspect is a frame to the cache: it keeps what one frame uses, and
    // with no frame ever ending it would run out of room to measure.
    fonts.EndFrame();
    const float w = static_cast<float>(a.w), h = static_cast<float>(a.h);
    struct Shown {
      GameObject* o;
      Rect r;
      bool control;
      bool label;
    };
    std::vector<Shown> shown;
    engine::ForEachShown(scene, [&](GameObject& o, int) {
      auto* rt = o.GetComponent<engine::RectTransform>();
      if (!rt || rt->stretch) return;
      bool control = IsControl(o);
      auto* t = o.GetComponent<engine::Text>();
      bool label = t && t->enabled && !t->text.empty();  // as drawn
      bool image = o.GetComponent<engine::Image>() != nullptr;
      if (!control && !label && !image) return;
      Rect r = engine::LayoutRect(o, w, h);
      if (r.w <= 0 || r.h <= 0) return;  // an empty bar
      if (label && !control && !image) r = InkBox(fonts, *t, r, w, h);
      shown.push_back({&o, r, control, label});
    });
    std::string at = what + " at " + std::to_string(a.w) + "x" + std::to_string(a.h) + ": ";
    for (const auto& s : shown) {
      EXPECT_TRUE(s.r.x >= -0.5f && s.r.y >= -0.5f && s.r.x + s.r.w <= w + 0.5f &&
                  s.r.y + s.r.h <= h + 0.5f)
          << at << Describe(*s.o, s.r) << " is off screen";
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Shown &p = shown[i], &q = shown[j];
        if (!(p.control || p.label) || !(q.control || q.label)) continue;
        if (Inside(*p.o, q.o) || Inside(*q.o, p.o)) continue;
        // Layers of one text (shadow, glow, face) share their parent.
        if (!p.control && !q.control && p.o->parent() == q.o->parent() &&
            !p.o->parent()->GetComponent<engine::Image>() &&
            p.o->parent()->GetComponent<engine::RectTransform>() &&
            !p.o->parent()->GetComponent<engine::RectTransform>()->stretch)
          continue;
        EXPECT_FALSE(Overlap(p.r, q.r))
            << at << Describe(*p.o, p.r) << " overlaps " << Describe(*q.o, q.r);
      }
  }
}

// The time slip's parts (table, chart, "NEW BEST" wherever it would show,
// the toggle) cover none of the result's own labels and controls.
void CheckSlipClear(const engine::Scene& scene, const std::string& what) {
  static sdlfront::TextCache fonts;
  static bool opened = [] {
    std::string err;
    return fonts.Open(err);
  }();
  ASSERT_TRUE(opened);
  const GameObject* slip = scene.Find("TimeSlipPanel");
  ASSERT_NE(slip, nullptr);
  const char* parts[] = {"SlipTable", "ShiftChart", "SlipNewBest", "slip_toggle"};
  for (const Aspect& a : kAspects) {
    // Each aspect is a frame to the cache: it keeps what one frame uses, and
    // with no frame ever ending it would run out of room to measure.
    fonts.EndFrame();
    const float w = static_cast<float>(a.w), h = static_cast<float>(a.h);
    std::vector<std::pair<const GameObject*, Rect>> result;
    engine::ForEachShown(scene, [&](GameObject& o, int) {
      if (&o == slip || Inside(o, slip)) return;
      auto* rt = o.GetComponent<engine::RectTransform>();
      auto* t = o.GetComponent<engine::Text>();
      if (!rt || rt->stretch || !(IsControl(o) || (t && t->enabled && !t->text.empty()))) return;
      Rect r = engine::LayoutRect(o, w, h);
      if (!IsControl(o) && !o.GetComponent<engine::Image>()) r = InkBox(fonts, *t, r, w, h);
      result.emplace_back(&o, r);
    });
    ASSERT_FALSE(result.empty());
    for (const char* name : parts) {
      const GameObject* part = scene.Find(name);
      ASSERT_NE(part, nullptr) << name;
      const Rect pr = engine::LayoutRect(*part, w, h);
      const Rect screen = engine::ScreenRect(w, h);
      EXPECT_TRUE(pr.x >= screen.x - 0.5f && pr.y >= screen.y - 0.5f &&
                  pr.x + pr.w <= screen.x + screen.w + 0.5f &&
                  pr.y + pr.h <= screen.y + screen.h + 0.5f)
          << what << " at " << a.w << "x" << a.h << ": " << Describe(*part, pr) << " is off screen";
      for (const auto& [o, r] : result)
        EXPECT_FALSE(Overlap(pr, r)) << what << " at " << a.w << "x" << a.h << ": "
                                     << Describe(*part, pr) << " covers " << Describe(*o, r);
    }
  }
}

// How many times wider than its rectangle a label's text is at its font size,
// the most at any aspect: the renderer shrinks text by this much to fit it.
float Squeeze(const engine::Scene& scene, const char* name) {
  static sdlfront::TextCache fonts;
  static bool opened = [] {
    std::string err;
    return fonts.Open(err);
  }();
  const GameObject* o = scene.Find(name);
  const auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  if (!opened || !t) {
    ADD_FAILURE() << name << ": no label or no fonts";
    return 0;
  }
  float most = 0;
  for (const Aspect& a : kAspects) {
    fonts.EndFrame();
    const float w = static_cast<float>(a.w), h = static_cast<float>(a.h);
    int tw = 0, th = 0;
    const int px = static_cast<int>(t->fontSize * engine::UiScale(w, h) + 0.5f);
    EXPECT_TRUE(fonts.Measure(t->text, px, t->bold, tw, th)) << name;
    most = std::max(most, static_cast<float>(tw) / engine::LayoutRect(*o, w, h).w);
  }
  return most;
}

class platformLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Equip();
    RegisterGameScenes(h.game);
  }
  void Equip() {
    h.store.DeleteAll();
    Pelnox::SetOpenDragBike(h.store, 1, 0);
    Pelnox::SetOpenDragBike(h.store, 0, 0);
  }
  void Tap(const char* name) {
    GameObject* o = h.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not on screen";
    h.game.PressControl(*o);
    h.game.ReleaseControl(*o);
    h.Ticks(2);
  }
  testing_support::HeadlessGame h;
};

}  // namespace

// Right- and left-handed, in either units.
TEST_F(platformLayout, RaceScreensFitEveryAspect) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored, mph and feet" : "right-handed, km/h and metres");
    h.game.playerOptions().mirrored = h.game.playerOptions().mph = h.game.playerOptions().feet =
        mirrored;
    h.game.LoadScene("2k");
    h.Seconds(0.3);
    CheckScreen(h.scene(), "race, clutch only");
    GameObject* clutch = h.scene().Find("clutch");
    ASSERT_NE(clutch, nullptr);
    h.game.PressControl(*clutch);
    h.Seconds(0.5);
    CheckScreen(h.scene(), "race, clutch held");
    GameObject* throttle = h.scene().Find("throttle");
    h.game.PressControl(*throttle);
    h.Seconds(0.5);
    CheckScreen(h.scene(), "race, revving");
    while (!GameConTroller::BatDauDem) h.Ticks(1);
    h.Ticks(1);
    CheckScreen(h.scene(), "race, go lamp");
    h.game.ReleaseControl(*throttle);
    h.game.ReleaseControl(*clutch);
    h.Seconds(0.5);
    CheckScreen(h.scene(), "race, launched");
    // A shift's result and notice, the shift light lit.
    auto* hud = h.scene().FindComponent<StartusBar>();
    auto* pc = h.scene().FindComponent<PlayerController>();
    ASSERT_TRUE(hud && pc);
    hud->SetDasoResult("PERFECT", {0, 253, 221, 255}, {184, 255, 0, 255});
    hud->ThongBaoTangSpeedUp();
    pc->PhanTramTocDoHienTai = 90;
    h.Ticks(2);
    ASSERT_TRUE(hud->shiftLightLit);
    CheckScreen(h.scene(), "race, PERFECT shift");
    hud->SetDasoResult("late", {255, 0, 0, 255}, {255, 0, 0, 0});
    hud->ThongBaoGiamSpeedUp();
    h.Ticks(2);
    CheckScreen(h.scene(), "race, late shift");
    Tap("pause");
    CheckScreen(h.scene(), "race, paused");
    Tap("pause_settings");
    CheckScreen(h.scene(), "race, paused, settings");
    Tap("settings_back");
    Tap("resume");
  }
}

// The result in every form: a win, a loss with the player's own time, a
// championship win with the bikes it unlocked, a false start.
TEST_F(platformLayout, RaceResultsFitEveryAspect) {
  struct Case {
    const char* name;
    int mode, level;
    bool playerFirst, falseStart;
    bool imperial = false;  // the far strip in mph and feet: the slip's longest labels
  } cases[] = {{"win", 0, 0, true, false},
               {"loss", 0, 0, false, false},
               {"championship win", 2, 6, true, false},
               {"false start", 0, 0, true, true},
               {"false start, loss", 0, 0, false, true},
               {"far win in mph and feet", 0, 0, true, false, true},
               {"far loss in mph and feet", 0, 0, false, false, true}};
  for (const Case& c : cases) {
    h.store.SetInt(Keys::SingleMode, c.mode);
    h.store.SetInt(Keys::PlayerLevel, c.level);
    h.store.SetInt(Keys::DuongChay, c.imperial ? 1 : 0);
    h.game.playerOptions().mph = h.game.playerOptions().feet = c.imperial;
    h.game.LoadScene("2k");
    h.Ticks(2);
    auto* gct = h.scene().FindComponent<GameConTroller>();
    ASSERT_NE(gct, nullptr);
    testing_support::FinishRace(*gct, c.playerFirst, c.falseStart, [this](int n) { h.Ticks(n); });
    h.Ticks(2);
    CheckScreen(h.scene(), std::string("result, ") + c.name);
    CheckSlipClear(h.scene(), std::string("result, ") + c.name);
    // The ghost's last gap stays up a while over the top of the result.
    GameObject* gap = h.scene().Find("GhostGap");
    ASSERT_NE(gap, nullptr);
    h.scene().Find("GhostGap_Text")->GetComponent<engine::Text>()->text = "1/4 MILE -3.837";
    gap->SetActive(true);
    h.Ticks(1);
    CheckScreen(h.scene(), std::string("result with the ghost's gap, ") + c.name);
    gap->SetActive(false);
    h.Ticks(1);
    Tap("slip_toggle");
    ASSERT_FALSE(h.scene().Find("SlipContent")->activeSelf());
    CheckScreen(h.scene(), std::string("result, slip closed, ") + c.name);
  }
}

TEST_F(platformLayout, MenuScreensFitEveryAspect) {
  h.game.SetCanQuit(true);  // the desktop's menu has the most on it,
  h.game.SetQualityChoice(true);  // the browser's settings their QUALITY: both at once
  for (const testing_support::MenuScreen& sc : testing_support::MenuScreens()) {
    Equip();  // a screen's taps start from the same store (a garage's browse is stored)
    h.store.SetInt(Keys::HePlayer, 1);
    h.game.LoadScene("MenuGame");
    h.Ticks(2);
    for (const char* t : sc.taps) Tap(t);
    CheckScreen(h.scene(), sc.name);
  }
  // The longest answer a refused backup gets: a line quoted to its 40 characters.
  h.game.SetSaveBackup([](bool) {
    return std::string(
        "Backup refused, nothing changed: line 1999: expected 'int KEY VALUE', 'float KEY "
        "VALUE' or 'end COUNT', found 'integer HePlayer 2 # the Original class...'");
  });
  h.game.LoadScene("MenuGame");
  h.Ticks(2);
  Tap("btn_settings");
  Tap("settings_import");
  CheckScreen(h.scene(), "settings, the longest refusal");
  for (const char* line : {"settings_status", "settings_status_more"})
    EXPECT_LE(Squeeze(h.scene(), line), 1.25f) << line << " is squeezed too small to read";
  Tap("settings_back");

  // A full board: ten runs under the longest names the server takes (16
  // characters), slow times, and the player's own place far down.
  struct FullBoard : engine::OnlineBoards {
    engine::OnlineBoard board;
    void LoadBoard(int, int, bool) override {}
    const engine::OnlineBoard& Board(int, int, bool) const override { return board; }
    void FetchGhost(long long) override {}
    Ghost GhostState(long long) const override { return Ghost::None; }
    std::string Status() const override { return ""; }
  } full;
  full.board.state = engine::OnlineBoard::State::Loaded;
  for (int i = 1; i <= 10; ++i)
    full.board.runs.push_back({i, std::string(16, i % 2 ? 'W' : 'M'), 10.358 + i, i});
  full.board.me = engine::OnlineRow{123456, "WWWWWWWWWWWWWWWW", 19.999, 99};
  h.game.SetOnlineBoards(&full);
  h.game.playerOptions().online = true;
  h.game.LoadScene("MenuGame");
  h.Ticks(2);
  Tap("btn_leaderboard");
  CheckScreen(h.scene(), "leaderboard, a full board");
  for (const char* line : {"board_name1", "board_me", "board_et10"})
    EXPECT_LE(Squeeze(h.scene(), line), 1.25f) << line << " is squeezed too small to read";
  // The widest name the keys can type, and the longest line under them.
  Tap("board_rename");
  for (int i = 0; i < 16; ++i) Tap("name_key_W");
  CheckScreen(h.scene(), "leaderboard, the widest name typed");
  for (const char* line : {"name_text", "name_status"})
    EXPECT_LE(Squeeze(h.scene(), line), 1.25f) << line << " is squeezed too small to read";
  h.game.SetOnlineBoards(nullptr);
  h.game.playerOptions().online = false;
}

#endif  // DRAGBIKE_HAVE_SDL
