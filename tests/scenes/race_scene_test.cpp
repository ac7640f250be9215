// The race scene "2k" as built: lines true to the distance badges, lanes,
// controls where a thumb finds them, overlays, and what the front end draws.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "race/race_rig.h"
#include "scenes/scenes.h"

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {
// A speed of v km/h is v / 3.6 m/s but moves a bike v units a second, so a metre is 3.6 units: 201
// m is 723.6 units and 402 m is 1447.2.
constexpr float kUnitsPerMetre = 3.6f;  // speeds read as km/h, bikes move that many units a second
}

// Builds a bare game instead of a rig, so the only thing that can provide "2k" is
// RegisterGameScenes itself.
TEST(raceScene, RegisteredAsTwoK) {
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game(store, log, ads);
  RegisterGameScenes(game);
  EXPECT_TRUE(game.HasScene("2k"));
}

// FarDistanceObject stands at 402 m in both settings, while Vach_Dich depends on the chosen
// distance: 723.6 units past the start for a near race, 1447.2 for a far one, where it shares its
// z with FarDistanceObject.
TEST(raceScene, FinishLinesStandAt201And402MetresPastTheStartLine) {
  for (int distance : {0, 1}) {
    SCOPED_TRACE(distance);
    Rig rig;
    RaceSetup s;
    s.distance = distance;
    rig.Start(s);
    const engine::Vec3 start = rig.Obj("Vach_XuatPhat").transform().position();
    const engine::Vec3 finish = rig.Obj("Vach_Dich").transform().position();
    const engine::Vec3 far = rig.Obj("FarDistanceObject").transform().position();
    EXPECT_NEAR(far.z - start.z, 402 * kUnitsPerMetre, 1e-3);
    EXPECT_NEAR(finish.z - start.z, (distance == 1 ? 402 : 201) * kUnitsPerMetre, 1e-3);
    // Compared exactly, without a tolerance: the finish may differ from the start in z alone, so
    // both lines cover the same lanes at the same height.
    EXPECT_EQ(finish.x, start.x);
    EXPECT_EQ(finish.y, start.y);
  }
}

TEST(raceScene, BikesStandInTwoLanesJustBehindTheStartLine) {
  Rig rig;
  rig.Start({});
  const auto& p = rig.Obj("Player1");
  const auto& a = rig.Obj("AI");
  EXPECT_NE(p.transform().position().x, a.transform().position().x);
  EXPECT_EQ(p.transform().position().z, a.transform().position().z);
  // World boxes are compared rather than positions, because contact depends on the bike's front
  // edge and the line's near edge, not on their centres.
  for (const engine::GameObject* bike : {&p, &a}) {
    engine::Vec3 bmin, bmax, lmin, lmax;
    bike->GetComponent<engine::Collider>()->WorldBox(bmin, bmax);
    rig.Obj("Vach_XuatPhat").GetComponent<engine::Collider>()->WorldBox(lmin, lmax);
    // Together with the next check this keeps the gap above 0 and below 1 unit. A box already on
    // the line would break the contact count that the rest and run checks rely on.
    EXPECT_LT(bmax.z, lmin.z) << "not touching the line at rest";
    EXPECT_LT(lmin.z - bmax.z, 1.0f) << "just behind it";
    // Both lanes cross both lines.
    EXPECT_GE(bmin.x, lmin.x);
    EXPECT_LE(bmax.x, lmax.x);
    EXPECT_NEAR(bike->transform().forward().z, 1, 1e-6) << "faces down the strip";
  }
  // Two seconds without any input: a bike that crept or settled forward over the small gap would
  // leave a contact record here.
  rig.Run(2);
  EXPECT_TRUE(rig.trace.Of("contact").empty());
}

// Rides until the player's CanDich is set, then reads the contact records in order. Exactly two
// are allowed, so a line reported again on a later tick while the boxes still overlap would fail
// the count.
TEST(raceScene, ABikeDownTheStripMeetsEachLineOnce) {
  Rig rig;
  rig.Start({});
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.player().CanDich; }, 30));
  auto contacts = rig.trace.Of("contact", "player");
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].str["line"], "Vach_XuatPhat");
  EXPECT_EQ(contacts[1].str["line"], "Vach_Dich");
  // The line is met 201 m from where the bike stood.
  const float travelled = rig.player().transform().position().z;
  // This is the bike's absolute z after the finish. The 10 units around 723.6 leave room for where
  // the bike stood, half its length and the distance covered in the tick of contact.
  EXPECT_NEAR(travelled, 201 * kUnitsPerMetre, 10);
}

// Lays the controls out on a 1920 by 1080 screen and checks their centres: the clutch left of x =
// 480, throttle and shift right of x = 1440, and all three beyond y = 540, so that each hand has
// its own side.
TEST(raceScene, ControlsSitWhereThumbsFindThem) {
  Rig rig;
  rig.Start({});
  const float W = 1920, H = 1080;
  auto rect = [&](const char* name) { return engine::LayoutRect(rig.Obj(name), W, H); };
  auto center = [&](const char* name) {
    // The rectangle's x and y are its corner, hence the half width and half height added to reach
    // the centre.
    engine::Rect r = rect(name);
    return std::pair{r.x + r.w / 2, r.y + r.h / 2};
  };
  for (const char* name : {"clutch", "throttle", "shift", "pause", "resume", "restart", "back"})
    EXPECT_NE(rig.Obj(name).GetComponent<engine::Button>(), nullptr) << name;
  EXPECT_LT(center("clutch").first, W / 4);
  EXPECT_GT(center("clutch").second, H / 2);
  for (const char* right : {"throttle", "shift"}) {
    EXPECT_GT(center(right).first, W * 3 / 4) << right;
    EXPECT_GT(center(right).second, H / 2) << right;
    EXPECT_GE(rect(right).h, 250) << "a big target";
  }
  // Pause shares the right quarter with throttle and shift but must stay at y below 270, away from
  // the thumb that works them.
  EXPECT_GT(center("pause").first, W * 3 / 4);
  EXPECT_LT(center("pause").second, H / 4);
  // Resume must stay reachable while GameplayUI is hidden.
  for (const engine::GameObject* o = &rig.Obj("resume"); o; o = o->parent())
    EXPECT_NE(o->name, "GameplayUI");
  EXPECT_FALSE(rig.Shown("resume"));
  EXPECT_FALSE(rig.Shown("MenuUI"));
  EXPECT_TRUE(rig.Shown("GameplayUI"));
}

TEST(raceScene, ResultOverlayHoldsBannersLabelsLevelBoardAndButtons) {
  Rig rig;
  rig.Start({});
  engine::GameObject& menu = rig.Obj("MenuUI");
  const std::pair<const char*, const char*> banners[] = {
      {"WIN_UI", "YOU WIN"}, {"AIWIN_UI", "YOU LOSE"}, {"FAILED_UI", "FALSE START"}};
  for (auto [name, text] : banners) {
    EXPECT_EQ(rig.Obj(name).parent(), &menu);
    EXPECT_EQ(rig.TextOf(name), text);
    // activeSelf is the banner's own flag. With MenuUI hidden at the start, a check through the
    // hierarchy would pass even for a banner left switched on.
    EXPECT_FALSE(rig.Obj(name).activeSelf());
  }
  for (const char* name : {"SpeedText", "TimeText", "LevelBoard", "restart", "back"})
    EXPECT_NE(menu.FindChild(name), nullptr) << name;
  EXPECT_FALSE(rig.Obj("LevelBoard").activeSelf());
  // Must stop the test when it fails, since the next line takes the first child of the list.
  ASSERT_FALSE(rig.Obj("LevelBoard").children().empty());
  EXPECT_NE(rig.Obj("LevelBoard").children()[0]->GetComponent<engine::Text>(), nullptr);
  // Compares addresses: the controller's field has to point at this very object, not merely at one
  // with the same name.
  EXPECT_EQ(&rig.Obj("restart"), rig.gct().RestartButton);
}

// Player and opponent get different classes and bikes (2 and 3 against 1 and 5), so swapped
// riders, or variant and shade exchanged, show up. The variant carries the bike and the shade
// carries the class.
TEST(raceScene, VisualsForTheFrontEnd) {
  Rig rig;
  RaceSetup s;
  s.playerClass = 2;
  s.playerBike = 3;
  s.aiClass = 1;
  s.aiBike = 5;
  rig.Start(s);
  auto* pv = rig.player().ShowOject->GetComponent<engine::Visual>();
  auto* av = rig.ai().ShowOject->GetComponent<engine::Visual>();
  ASSERT_TRUE(pv && av);
  EXPECT_EQ(pv->kind, "bike");
  EXPECT_EQ(pv->variant, 3);
  EXPECT_EQ(pv->shade, 2);
  EXPECT_EQ(av->kind, "bike");
  EXPECT_EQ(av->variant, 5);
  EXPECT_EQ(av->shade, 1);
  EXPECT_EQ(rig.player().ShowOject->parent(), &rig.Obj("Player1"));

  engine::GameObject& tree = rig.Obj("DenTinhHieu");
  EXPECT_EQ(tree.GetComponent<engine::Visual>()->kind, "tree_post");
  DenTinhHieu& d = rig.lights();
  for (engine::GameObject* lamp : {d.Den4, d.Den3, d.Den2, d.Den1, d.Den0}) {
    EXPECT_EQ(lamp->parent(), &tree);
    EXPECT_EQ(lamp->GetComponent<engine::Visual>()->kind, "lamp");
  }
  // Den0 has to be told apart from Den1 by colour, as both are of the same kind "lamp".
  EXPECT_NE(d.Den0->GetComponent<engine::Visual>()->color,
            d.Den1->GetComponent<engine::Visual>()->color);

  // Each comparison below adds 1 or 0 to its counter. Objects without a Visual are skipped, and
  // "strip" and "ground" share one counter, so the 2 expected at the end is their total.
  int lines = 0, markers = 0, strips = 0;
  for (const auto& o : rig.scene().objects()) {
    auto* v = o->GetComponent<engine::Visual>();
    if (!v) continue;
    lines += v->kind == "line";
    markers += v->kind == "marker";
    strips += v->kind == "strip" || v->kind == "ground";
  }
  EXPECT_EQ(lines, 3);
  EXPECT_GE(markers, 8);
  EXPECT_EQ(strips, 2);
}
