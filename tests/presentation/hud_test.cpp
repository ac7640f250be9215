// Race HUD as the race presentation builds it: labels, the three bars in both
// modes, the shift result layers and the notices.
#include <gtest/gtest.h>

#include <utility>

#include "data/Keys.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "presentation/StartusBar.h"
#include "presentation_fixture.h"
#include "race/PlayerController.h"
#include "scenes/RaceSceneParts.h"

namespace {

struct HudScene {
  testing_support::HeadlessGame h;
  PlayerController* pct = nullptr;
  StartusBar* hud = nullptr;
  pres_test::RecordingTrace trace;

  HudScene() {
    pres_test::ResetRaceFlags();
    h.store.SetFloat(Keys::TocDoCaoNhatSo1, 80);
    h.store.SetFloat(Keys::MaxSpeedKhiXoc, 0.55f);
    h.game.SetTrace(&trace);
    h.Load("s", [&](engine::Scene& s) {
      engine::GameObject& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>().stretch = true;
      engine::GameObject& ui = s.CreateObject("GameplayUI", &canvas);
      ui.AddComponent<engine::RectTransform>().stretch = true;
      engine::GameObject& bike = s.CreateObject("Player1");
      pct = &bike.AddComponent<PlayerController>();
      pct->enabled = false;  // the test sets its numbers
      RaceSceneParts parts;
      parts.player = &bike;
      parts.canvas = &canvas;
      parts.gameplayUI = &ui;
      AddRacePresentation(s, parts);
      AddRaceTeaching(s, parts);
    });
    hud = h.scene().FindComponent<StartusBar>();
  }
  ~HudScene() { pres_test::ResetRaceFlags(); }
  float Bar(const char* name) const { return h.scene().Find(name)->transform().localScale.x; }
  bool Nhay() const {
    return h.scene().Find("sliPhanTramTocDo")->GetComponent<engine::Animator>()->GetBool("Nhay");
  }
  const engine::Text& TextOf(const char* name) const {
    return *h.scene().Find(name)->GetComponent<engine::Text>();
  }
};

TEST(presentationRaceHud, WiredToThePlayersBike) {
  HudScene t;
  ASSERT_NE(t.hud, nullptr);
  t.h.Ticks(1);
  EXPECT_EQ(t.pct->Statusbar, &t.hud->gameObject());
  EXPECT_EQ(t.pct->statusBar, t.hud);
  EXPECT_EQ(t.hud->pct, t.pct);
  EXPECT_EQ(t.hud->gameObject().parent()->name, "GameplayUI");
  EXPECT_FLOAT_EQ(t.hud->KhoangGiam, 80 - 0.55f * 80);
}

// Before the launch the first bar is Xoc / 100, the second is 1 - 0.45 * Xoc / 100, and the third
// is the charge capped at 1. For Xoc 50 the cut is 36 * 0.5 = 18 out of 80, or 0.225, which leaves
// 0.775.
TEST(presentationRaceHud, BarsBeforeTheLaunchPreviewRevsTopSpeedAndCharge) {
  HudScene t;
  t.h.Ticks(1);
  struct Row {
    float xoc, charge;
    float revs, maxSpeed, delay;
    bool nhay;
  };
  const Row rows[] = {
      {50, 0.5f, 0.5f, 0.775f, 0.5f, false},  // 22.5 % of T1 cut at half revs
      {94.9f, 0.9f, 0.949f, 1 - 0.45f * 0.949f, 0.9f, false},
      {95, 1.0f, 0.95f, 1 - 0.45f * 0.95f, 1, true},
      {100, 2.4f, 1, 0.55f, 1, true},  // charge above 1 shows full
      {0, 0, 0, 1, 0, false},
  };
  // All rows run through one scene, so the last one, with everything at 0, also proves that the
  // bars fall back and the flag clears after having been set.
  for (const Row& r : rows) {
    t.pct->Xoc = r.xoc;
    t.pct->delayDeBa = r.charge;
    t.h.Ticks(1);
    EXPECT_FLOAT_EQ(t.Bar("sliPhanTramTocDo"), r.revs) << "revs " << r.xoc;
    EXPECT_FLOAT_EQ(t.Bar("sliMaxSpeed"), r.maxSpeed) << "revs " << r.xoc;
    EXPECT_FLOAT_EQ(t.Bar("sliDelay"), r.delay) << "charge " << r.charge;
    EXPECT_EQ(t.Nhay(), r.nhay) << "revs " << r.xoc;
  }
}

// The charge says when it is full and when it is draining, and shows the
// charge held above full shrink, so a full bar about to empty is seen to.
TEST(presentationRaceHud, TheChargeBarSaysFullAndShowsItDraining) {
  HudScene t;
  const engine::Color filling = t.hud->DelayFilling, draining = t.hud->DelayDraining;
  struct Row {
    bool held;
    float charge;
    const char* caption;
    float reserve;  // the strip: the charge above full, of the 2 it can hold
    engine::Color fill;
  } rows[] = {
      {false, 0, "CHARGE", 0, filling},           // before any throttle
      {true, 0.5f, "CHARGE", 0, filling},         // building
      {true, 1, "FULL", 0, filling},              // a launch now gets it all
      {true, 3, "FULL", 1, filling},              // the most it holds
      {false, 2.2f, "FULL, DRAINING", 0.6f, draining},  // let go: still full, for a while
      {false, 0.77f, "DRAINING", 0, draining},    // below full now
      {false, 0, "CHARGE", 0, filling},           // all gone
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.charge) + (r.held ? " held" : " let go"));
    t.pct->IsNetPress = r.held;
    t.pct->delayDeBa = r.charge;
    t.h.Ticks(1);
    EXPECT_EQ(t.TextOf("sliDelay_Caption_Text").text, r.caption);
    EXPECT_FLOAT_EQ(t.Bar("sliDelay_Reserve"), r.reserve);
    const engine::Color c = t.h.scene().Find("sliDelay")->GetComponent<engine::Image>()->color;
    EXPECT_TRUE(c.r == r.fill.r && c.g == r.fill.g && c.b == r.fill.b);
  }
  // The launch takes the charge: no longer draining, the bar as it was.
  t.pct->IsNetPress = false;
  t.pct->delayDeBa = 1.5f;
  t.h.Ticks(1);
  ASSERT_EQ(t.TextOf("sliDelay_Caption_Text").text, "FULL, DRAINING");
  GameConTroller::BatDauChay = true;
  t.pct->delayDeBa = 1;  // the launch keeps at most full
  t.h.Ticks(1);
  EXPECT_EQ(t.TextOf("sliDelay_Caption_Text").text, "CHARGE");
  EXPECT_FLOAT_EQ(t.Bar("sliDelay_Reserve"), 0.25f);
  const engine::Color c = t.h.scene().Find("sliDelay")->GetComponent<engine::Image>()->color;
  EXPECT_TRUE(c.r == filling.r && c.g == filling.g && c.b == filling.b);
}

TEST(presentationRaceHud, AfterTheLaunchOnlyTheFirstBarFollowsShiftProgress) {
  HudScene t;
  t.pct->Xoc = 60;
  t.pct->delayDeBa = 0.7f;
  t.h.Ticks(1);
  // Taken before the flag is set: Xoc 60 gives 1 - 0.27 = 0.73, and the charge gives 0.7. These
  // are the values the two bars must hold from now on.
  float maxSpeed = t.Bar("sliMaxSpeed"), delay = t.Bar("sliDelay");
  GameConTroller::BatDauChay = true;
  struct Row {
    float progress, bar;
    bool nhay;
  };
  // 89.9 and 90 sit on either side of the flag's threshold, and 102 checks that progress above 100
  // still draws a bar of length 1.
  for (Row r : {Row{0, 0, false}, Row{89.9f, 0.899f, false}, Row{90, 0.9f, true},
                Row{99, 0.99f, true}, Row{100, 1, true}, Row{102, 1, true}}) {
    t.pct->PhanTramTocDoHienTai = r.progress;
    // Were the other two bars still following the bike, Xoc 10 would move the second to 0.955 and
    // a charge of 3 would fill the third.
    t.pct->Xoc = 10;  // frozen revs no longer matter
    t.pct->delayDeBa = 3;
    t.h.Ticks(1);
    EXPECT_FLOAT_EQ(t.Bar("sliPhanTramTocDo"), r.bar) << r.progress;
    EXPECT_EQ(t.Nhay(), r.nhay) << r.progress;
    EXPECT_FLOAT_EQ(t.Bar("sliMaxSpeed"), maxSpeed);
    EXPECT_FLOAT_EQ(t.Bar("sliDelay"), delay);
  }
}

// A quarter-full bar must keep the left edge of the full one. Scaling about the centre would shift
// that edge right by three eighths of the full width.
TEST(presentationRaceHud, BarsGrowFromTheirLeftEnd) {
  HudScene t;
  t.pct->Xoc = 100;
  t.h.Ticks(1);
  const engine::GameObject& bar = *t.h.scene().Find("sliPhanTramTocDo");
  engine::Rect full = engine::LayoutRect(bar, 1920, 1080);
  t.pct->Xoc = 25;
  t.h.Ticks(1);
  engine::Rect quarter = engine::LayoutRect(bar, 1920, 1080);
  EXPECT_FLOAT_EQ(quarter.x, full.x);
  EXPECT_FLOAT_EQ(quarter.w, full.w / 4);
  EXPECT_FLOAT_EQ(quarter.h, full.h);
}

// The speed label shows the sum of speed and bonus, rounded to a whole number: 79 + 6 gives 85,
// 120.4 gives 120, and 120.5 goes up to 121.
TEST(presentationRaceHud, GearAndSpeedLabels) {
  HudScene t;
  struct Row {
    int gear;
    float speed, bonus;
    const char* gearText;
    const char* speedText;
  };
  for (Row r : {Row{1, 0, 0, "1", "0"}, Row{3, 79, 6, "3", "85"}, Row{4, 120.4f, 0, "4", "120"},
                Row{5, 120.5f, 0, "5", "121"}, Row{2, 64, 24, "2", "88"}}) {
    t.pct->CapSoHienTai = r.gear;
    t.pct->TocDoHienTai = r.speed;
    t.pct->TocDoAo = r.bonus;
    GameConTroller::BatDauChay = r.gear > 1;  // both modes show them
    t.h.Ticks(1);
    EXPECT_EQ(t.TextOf("txtSoHienTai").text, r.gearText);
    EXPECT_EQ(t.TextOf("txtTocDoHienTai").text, r.speedText);
  }
}

TEST(presentationRaceHud, ShiftResultShowsAnewOnEveryShift) {
  HudScene t;
  t.h.Ticks(1);
  engine::GameObject* group = t.h.scene().Find("DasoResult");
  ASSERT_FALSE(group->activeSelf());
  // The shadow layer takes the text of each result but keeps the colour it was built with, so that
  // colour is noted before the first shift.
  engine::Color shadow = t.TextOf("ShadowText").color;
  struct Row {
    const char* text;
    engine::Color main, glow;
  };
  // PERFECT comes twice in a row so that an unchanged text must restart the display as well.
  const Row rows[] = {{"PERFECT", {0, 253, 221, 255}, {184, 255, 0, 255}},
                      {"PERFECT", {0, 253, 221, 255}, {184, 255, 0, 255}},
                      {"late", {255, 0, 0, 255}, {255, 0, 0, 0}},
                      {"early", {255, 245, 0, 255}, {255, 174, 0, 255}}};
  // Being active cannot tell a replay from a group that simply stayed on, so the activation count
  // is compared: it must rise by exactly one per shift.
  unsigned shows = group->activations();
  for (const Row& r : rows) {
    t.hud->SetDasoResult(r.text, r.main, r.glow);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_EQ(group->activations(), ++shows) << r.text;  // replayed even when already shown
    EXPECT_EQ(t.TextOf("OgirinalText").text, r.text);
    EXPECT_EQ(t.TextOf("OgirinalText").color, r.main);
    EXPECT_EQ(t.TextOf("LightText").text, r.text);
    EXPECT_EQ(t.TextOf("LightText").color, r.glow);
    EXPECT_EQ(t.TextOf("ShadowText").text, r.text);
    EXPECT_EQ(t.TextOf("ShadowText").color, shadow);
  }
  // One event per shift, in order, so index 2 is the late row. Its glow alpha of 0 leaves the
  // light layer invisible.
  auto shown = t.trace.Named("shift_result");
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[2]->fields.at("text"), "late");
  EXPECT_EQ(shown[2]->nums.at("r"), 255);
  EXPECT_EQ(shown[2]->nums.at("glow_a"), 0);
  EXPECT_EQ(shown[0]->nums.at("g"), 253);
}

TEST(presentationRaceHud, NoticesReplayEvenWhileShowing) {
  HudScene t;
  t.h.Ticks(1);
  engine::GameObject* up = t.h.scene().Find("TangSpeedUp");
  engine::GameObject* down = t.h.scene().Find("GiamSpeedUp");
  EXPECT_FALSE(up->activeSelf());
  EXPECT_FALSE(down->activeSelf());
  unsigned ups = up->activations();
  t.hud->ThongBaoTangSpeedUp();
  // No tick runs between the two calls, so the second one meets a notice that is already showing
  // and must still count as a new activation.
  t.hud->ThongBaoTangSpeedUp();
  EXPECT_TRUE(up->activeSelf());
  EXPECT_EQ(up->activations(), ups + 2);
  EXPECT_FALSE(down->activeSelf());
  t.hud->ThongBaoGiamSpeedUp();
  EXPECT_TRUE(down->activeSelf());
  auto notices = t.trace.Named("notice");
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0]->fields.at("kind"), "speed_up");
  EXPECT_EQ(notices[2]->fields.at("kind"), "speed_down");
}

// The first bar's caption says what the bar shows.
TEST(presentationRaceHud, FirstBarCaptionFollowsWhatTheBarShows) {
  HudScene t;
  t.h.Ticks(1);
  EXPECT_EQ(t.TextOf("sliPhanTramTocDo_Caption_Text").text, "REVS");
  GameConTroller::BatDauChay = true;
  t.h.Ticks(1);
  EXPECT_EQ(t.TextOf("sliPhanTramTocDo_Caption_Text").text, "SHIFT");
}

// The result and the notices pop in, hold about a second, fade and leave;
// a new shift restarts them, and two notices never share the screen.
TEST(presentationRaceHud, ShiftResultAndNoticesFadeAndLeave) {
  HudScene t;
  t.h.Ticks(1);
  engine::GameObject* group = t.h.scene().Find("DasoResult");
  engine::GameObject* up = t.h.scene().Find("TangSpeedUp");
  engine::GameObject* down = t.h.scene().Find("GiamSpeedUp");
  // A hidden object counts as alpha 0, so its own alpha is read only while it is active.
  auto alpha = [](engine::GameObject* o) { return o->activeSelf() ? engine::UiAlpha(*o) : 0.0f; };
  // The result has to come before the notice, because SetDasoResult clears any notice on show. The
  // other way round, SPEED UP would vanish at once.
  auto perfect = [&] {
    t.hud->SetDasoResult("PERFECT", {0, 253, 221, 255}, {184, 255, 0, 255});
    t.hud->ThongBaoTangSpeedUp();
  };
  perfect();
  struct Row {
    double at;          // seconds after the shift
    bool shown, faded;  // on screen; partly faded
  };
  double elapsed = 0;
  // The samples fall inside the hold (0.5 and 0.99 s), inside the fade (1.2 s) and after the end
  // (1.5 and 3 s).
  for (Row r : {Row{0.5, true, false}, Row{0.99, true, false}, Row{1.2, true, true},
                Row{1.5, false, false}, Row{3, false, false}}) {
    // Row times count from the shift, so only the difference is run: 0.49 s between the first two
    // rows.
    t.h.Seconds(r.at - elapsed);
    elapsed = r.at;
    for (engine::GameObject* o : {group, up}) {
      EXPECT_EQ(o->activeSelf(), r.shown) << o->name << " at " << r.at;
      if (r.shown) {
        EXPECT_EQ(alpha(o) < 0.99f, r.faded) << o->name << " at " << r.at;
      }
    }
  }

  // PERFECT, then a late shift a moment later: the late shift takes SPEED UP
  // away, shows SPEED DOWN alone and starts the hold again.
  perfect();
  t.h.Seconds(0.9);
  t.hud->SetDasoResult("late", {255, 0, 0, 255}, {255, 0, 0, 0});
  t.hud->ThongBaoGiamSpeedUp();
  EXPECT_FALSE(up->activeSelf());
  EXPECT_TRUE(down->activeSelf());
  // This is 1.8 s after the first shift, when its display would be long gone, but only 0.9 s after
  // the second, which is still within the hold.
  t.h.Seconds(0.9);
  EXPECT_TRUE(group->activeSelf());
  EXPECT_FLOAT_EQ(alpha(group), 1) << "restarted by the second shift";
  EXPECT_FLOAT_EQ(alpha(down), 1);
  // Checked on every tick, so even a single frame with both notices showing fails. The run is also
  // long enough for the second display to leave.
  for (int i = 0; i < 200; ++i) {
    t.h.Ticks(1);
    EXPECT_FALSE(up->activeSelf() && down->activeSelf());
  }
  EXPECT_FALSE(group->activeSelf());
  EXPECT_FALSE(down->activeSelf());

  // A shift without a notice clears the last shift's notice too.
  perfect();
  // No tick follows, so the old notice must be gone by the time SetDasoResult returns.
  t.hud->SetDasoResult("early", {255, 245, 0, 255}, {255, 174, 0, 255});
  EXPECT_FALSE(up->activeSelf());
  EXPECT_FALSE(down->activeSelf());
}

TEST(presentationRaceHud, NoticesSitUnderTheResult) {
  HudScene t;
  t.h.Ticks(1);
  const engine::GameObject& result = *t.h.scene().Find("OgirinalText");
  // Screen y grows downwards, so the notice's top edge must not lie above the result's bottom
  // edge. The sizes run from a tall upright phone to a very wide screen, and the layout is
  // computed although the notices are hidden.
  for (const char* notice : {"TangSpeedUp", "GiamSpeedUp"})
    for (auto [w, h] : {std::pair{1080, 2340}, {1440, 1080}, {1920, 1080}, {2520, 1080}}) {
      engine::Rect r = engine::LayoutRect(result, w, h);
      engine::Rect n = engine::LayoutRect(*t.h.scene().Find(notice), w, h);
      EXPECT_GE(n.y, r.y + r.h) << notice << " at " << w << "x" << h;
    }
}

// The light and the band read the progress the judgement reads: the light is
// lit exactly where a release is PERFECT, and the band covers 85..100 of the bar.
TEST(presentationRaceHud, ShiftLightIsLitExactlyWhereAShiftIsPerfect) {
  HudScene t;
  t.h.Ticks(1);
  engine::GameObject* lamp = t.h.scene().Find("ShiftLight");
  engine::GameObject* band = t.h.scene().Find("ShiftWindow");
  t.pct->Xoc = 90;  // revs in the window before the launch light nothing
  t.h.Ticks(1);
  EXPECT_FALSE(t.hud->shiftLightLit);
  EXPECT_FALSE(band->activeSelf());

  GameConTroller::BatDauChay = true;
  // Gears 1 to 5 share the same numbers, so the verdict of DaSo varies with the progress alone.
  t.pct->XeHienTai.SoCapSo = 6;
  t.pct->XeHienTai.TocDoCaoNhatTaiCapSo = FloatArray{0, 100, 100, 100, 100, 100};
  t.pct->XeHienTai.GiaTocTaiCapSo = FloatArray{0, 1, 1, 1, 1, 1};
  // Read before the first tick after the launch, while the lamp is still unlit; a lit lamp must be
  // larger than this.
  const engine::Vec3 unlitScale = lamp->transform().localScale;
  // The values crowd both ends of the window. The expected light is not written down here but
  // taken from the verdict of DaSo, so the two cannot drift apart unnoticed.
  for (float p : {0.0f, 50.0f, 84.99f, 85.0f, 90.0f, 99.99f, 100.0f, 130.0f}) {
    // Each pass starts from gear 1 again, so the shift made in the pass before does not carry
    // over.
    t.pct->CapSoHienTai = 1;
    t.pct->PhanTramTocDoHienTai = p;
    t.h.Ticks(1);
    // Sampled before DaSo is called, so it reflects the same progress that the shift is then
    // judged by.
    const bool lit = t.hud->shiftLightLit;
    const auto* img = lamp->GetComponent<engine::Image>();
    EXPECT_EQ(img->sprite, lit ? "round" : "ring") << p;
    EXPECT_EQ(t.TextOf("ShiftLight_Text").text, lit ? "SHIFT" : "") << p;
    EXPECT_EQ(lamp->transform().localScale.x > unlitScale.x, lit) << p;
    EXPECT_TRUE(band->activeSelf());
    // Emptied so that the first shift_result found below belongs to this pass. A call that reports
    // no result counts as not perfect.
    t.trace.events.clear();
    t.pct->DaSo();
    auto shifts = t.trace.Named("shift_result");
    const bool perfect = !shifts.empty() && shifts[0]->fields.at("text") == "PERFECT";
    EXPECT_EQ(lit, perfect) << "progress " << p;
  }

  // The band spans 85..100 % of the bar's full length.
  const engine::GameObject& back = *t.h.scene().Find("sliPhanTramTocDo_Nen");
  for (auto [w, h] : {std::pair{1440, 1080}, {2520, 1080}}) {
    // The full length comes from the background, because the bar's own rectangle shrinks with its
    // fill. On a background 400 wide the band would run from 340 to 400.
    engine::Rect bar = engine::LayoutRect(back, w, h);
    engine::Rect zone = engine::LayoutRect(*band, w, h);
    EXPECT_NEAR(zone.x, bar.x + 0.85f * bar.w, 0.01f);
    EXPECT_NEAR(zone.x + zone.w, bar.x + bar.w, 0.01f);
  }
}

}  // namespace
