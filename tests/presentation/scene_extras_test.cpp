// Frame-time overlay, scenery row and billboard draw.
#include <gtest/gtest.h>

#include <map>

#include "engine/format.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "presentation/ChonBangQuangCao.h"
#include "presentation/FPSdisplay.h"
#include "presentation/NhanDoi.h"
#include "presentation_fixture.h"

namespace {

// Builds a scene holding a single overlay and hands back the component. The pointer is taken
// inside the load callback and belongs to the scene in h, so h must outlive its use.
FPSdisplay* LoadOverlay(testing_support::HeadlessGame& h) {
  FPSdisplay* fps = nullptr;
  h.Load("s", [&](engine::Scene& s) { fps = &s.CreateObject("fps").AddComponent<FPSdisplay>(); });
  return fps;
}

TEST(presentationFrameTimeOverlay, SteadySixtyReadsSixteenPointSevenAtAnyTimeScale) {
  // Scale 0 is the strict case: game time stands still, so the reading can settle only if the
  // overlay measures unscaled frame time.
  for (float scale : {1.0f, 0.1f, 0.0f}) {
    testing_support::HeadlessGame h;
    h.game.time().setTick(1.0 / 60);
    FPSdisplay* fps = LoadOverlay(h);
    EXPECT_EQ(fps->deltaTime, 0);
    h.game.time().setTimeScale(scale);  // slow motion is not a slow frame rate
    h.Ticks(1);
    // The smoothed value starts at 0 and moves a tenth of the gap per frame, so the first frame
    // gives 0.1 * 1/60 = 0.00167 s.
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.1f / 60);  // one tenth of the way
    // After 301 frames the remaining gap is 0.9^301 of 1/60 s, far below the 1e-6 tolerance.
    h.Ticks(300);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-6f);
    engine::RecordingGui gui(1920, 1080);
    h.game.DrawGui(gui);
    ASSERT_EQ(gui.labels.size(), 1u);
    EXPECT_EQ(gui.labels[0].text, "16.7 ms (60 fps)") << "time scale " << scale;
  }
}

TEST(presentationFrameTimeOverlay, TopLeftStripSizedByScreenHeight) {
  testing_support::HeadlessGame h;
  h.game.time().setTick(1.0 / 30);
  LoadOverlay(h);
  // Lets the smoothing settle, so that the label reads the full 33.3 ms rather than a value still
  // climbing from 0.
  h.Ticks(400);
  struct Row {
    int w, h, rectH, font;
  };
  // Strip height is 2 % and font size 5 % of the screen height, both cut to whole pixels. For 1080
  // that is 21.6 -> 21 and 54; for 99 it is 1.98 -> 1 and 4.95 -> 4, which rounding to nearest
  // would turn into 2 and 5.
  for (Row r : {Row{1920, 1080, 21, 54}, Row{1280, 720, 14, 36}, Row{800, 99, 1, 4},
                Row{2400, 1000, 20, 50}}) {
    engine::RecordingGui gui(r.w, r.h);
    h.game.DrawGui(gui);
    ASSERT_EQ(gui.labels.size(), 1u);
    const auto& l = gui.labels[0];
    EXPECT_EQ(l.rect.x, 0);
    EXPECT_EQ(l.rect.y, 0);
    EXPECT_EQ(l.rect.w, r.w);
    EXPECT_EQ(l.rect.h, r.rectH) << r.h;
    EXPECT_EQ(l.style.fontSize, r.font) << r.h;
    EXPECT_EQ(l.style.alignment, engine::GuiAlign::UpperLeft);
    EXPECT_FLOAT_EQ(l.style.textColor.r, 0);
    EXPECT_FLOAT_EQ(l.style.textColor.g, 0);
    EXPECT_FLOAT_EQ(l.style.textColor.b, 0.5f);
    EXPECT_FLOAT_EQ(l.style.textColor.a, 1);
    EXPECT_EQ(l.text, "33.3 ms (30 fps)");
  }
  // Changed after the overlay has loaded and drawn, with no tick in between: the separator has to
  // be looked up at draw time, not kept from the start.
  h.game.numberFormat().decimalSeparator = ',';
  engine::RecordingGui gui(1920, 1080);
  h.game.DrawGui(gui);
  EXPECT_EQ(gui.labels[0].text, "33,3 ms (30 fps)");
}

// The overlay writes its text itself (drawn every frame, no allocation); it
// must read exactly as the composite format would, rounding included.
TEST(presentationFrameTimeOverlay, TextMatchesTheCompositeFormat) {
  testing_support::HeadlessGame h;
  FPSdisplay* fps = LoadOverlay(h);
  for (char sep : {'.', ','}) {
    h.game.numberFormat().decimalSeparator = sep;
    // The list mixes ordinary rates with edges: 0.00005 s is 0.05 ms, right at a rounding boundary
    // for one decimal, 0.0105 s has a half millisecond, 2.5 s is under one frame per second, and 0
    // makes the rate infinite.
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 120, 0.00005f, 0.01f, 0.0105f, 0.02f, 0.5f, 1.0f,
                     2.5f, 0.0f}) {
      // Written directly, with no tick before Text() is read, so the smoothing cannot move the
      // value away from dt.
      fps->deltaTime = dt;
      const std::string want = engine::FormatComposite(
          "{0:0.0} ms ({1:0.} fps)", {dt * 1000.0f, 1.0f / dt}, h.game.numberFormat());
      EXPECT_EQ(fps->Text(), want) << dt << " s, separator " << sep;
    }
  }
}

// ---- scenery row -----------------------------------------------------------

TEST(presentationSceneryRow, CopiesAlongWorldZAndTheObjectEndsTheRow) {
  // Copy i stands at i * spacing from the starting z of 0, and the original ends at count *
  // spacing: 3 by 10 gives copies at 0, 10 and 20 and the object at 30. A negative spacing runs
  // the row backwards; a zero or negative count makes no copies and leaves the object in place.
  struct Row {
    int count;
    float spacing;
    std::vector<float> copies;  // world z of the copies
    float objectZ;
  };
  const Row rows[] = {
      {3, 10, {0, 10, 20}, 30},
      {1, 7.5f, {0}, 7.5f},
      {4, -5, {0, -5, -10, -15}, -20},
      {0, 10, {}, 0},
      {-2, 10, {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.count << " by " << r.spacing);
    testing_support::HeadlessGame h;
    engine::GameObject* tree = nullptr;
    h.Load("s", [&](engine::Scene& s) {
      engine::GameObject& side = s.CreateObject("side");
      // The parent is moved and turned so that its local z points along world x. A row laid out in
      // local space would spread over x and fail the x checks below.
      side.transform().localPosition = {9, 0, 100};
      side.transform().localRotation = engine::Quat::Euler(0, 90, 0);  // row runs on world z anyway
      tree = &s.CreateObject("tree", &side);
      // Sets the world position after parenting, so the tree starts at world z 0 although its
      // parent stands at z 100.
      tree->transform().SetPosition({9, 3, 0});
      tree->transform().localScale = {2, 6, 2};
      auto& n = tree->AddComponent<NhanDoi>();
      n.SoLuong = r.count;
      n.KhoangCach = r.spacing;
    });
    engine::Quat rot = tree->transform().rotation();
    // Several frames give a copy that still carried a working component the chance to multiply,
    // which the size check below would catch.
    h.Ticks(3);
    std::vector<float> zs;
    for (const auto& o : h.scene().objects()) {
      // Copies keep the name of their source, so the pointer is what tells the original apart from
      // them.
      if (o->name != "tree" || o.get() == tree) continue;
      zs.push_back(o->transform().position().z);
      EXPECT_NEAR(o->transform().position().x, 9, 1e-4f);
      EXPECT_NEAR(o->transform().position().y, 3, 1e-4f);
      EXPECT_EQ(o->transform().localScale, (engine::Vec3{2, 6, 2}));
      EXPECT_NEAR(engine::Quat::Dot(o->transform().rotation(), rot), 1, 1e-5f);
      EXPECT_EQ(o->parent(), tree->parent());
    }
    ASSERT_EQ(zs.size(), r.copies.size());  // copies make no rows of their own
    // Compared by index, so the copies must appear in the scene's object list in the order of the
    // row.
    for (size_t i = 0; i < zs.size(); ++i) EXPECT_NEAR(zs[i], r.copies[i], 1e-3f);
    EXPECT_NEAR(tree->transform().position().z, r.objectZ, 1e-3f);
    EXPECT_NEAR(tree->transform().position().x, 9, 1e-4f);
  }
}

// ---- billboard draw --------------------------------------------------------

struct Boards {
  // Slot i matches slot i of ListBang, with null for an empty slot, so results can be given as
  // slot numbers.
  std::vector<engine::GameObject*> list;
  ChonBangQuangCao* pick = nullptr;
};

// Must run inside a scene load callback, so that the list and TongSo are complete before the
// component starts. TongSo is passed apart from count to let the two disagree.
Boards BuildBoards(engine::Scene& s, int count, int tongSo, std::vector<int> emptySlots = {}) {
  Boards b;
  engine::GameObject& root = s.CreateObject("boards");
  b.pick = &root.AddComponent<ChonBangQuangCao>();
  b.pick->ListBang.clear();
  for (int i = 0; i < count; ++i) {
    bool empty = std::find(emptySlots.begin(), emptySlots.end(), i) != emptySlots.end();
    engine::GameObject* o = empty ? nullptr : &s.CreateObject("billboard" + std::to_string(i), &root);
    b.list.push_back(o);
    b.pick->ListBang.push_back(o);
  }
  b.pick->TongSo = tongSo;
  return b;
}

// Returns the active slots in ascending order, so the result can be compared directly with a
// written-out set. Empty slots are skipped.
std::vector<int> Shown(const Boards& b) {
  std::vector<int> out;
  for (size_t i = 0; i < b.list.size(); ++i)
    if (b.list[i] && b.list[i]->activeSelf()) out.push_back(static_cast<int>(i));
  return out;
}

TEST(presentationBillboardDraw, EveryBillboardComesUpAboutEquallyOverManyLoads) {
  testing_support::HeadlessGame h;
  Boards b;
  // Refills b on every load, because the pointers from the load before belong to a scene that has
  // been replaced.
  h.game.RegisterScene("boards", [&](engine::Scene& s) { b = BuildBoards(s, 5, 5); });
  std::map<int, int> counts;
  const int loads = 1000;
  for (int i = 0; i < loads; ++i) {
    h.game.LoadScene("boards");
    std::vector<int> shown = Shown(b);
    ASSERT_EQ(shown.size(), 1u);
    ++counts[shown[0]];
  }
  // Five keys mean that no board was left out. A draw that repeated the same number on each load
  // would leave a single key.
  ASSERT_EQ(counts.size(), 5u);
  for (auto [index, n] : counts) {
    // With 1000 draws at one in five the standard deviation is about 12.6, so the band of 50
    // either way is roughly four deviations wide.
    EXPECT_GT(n, 150) << index;  // 200 expected each
    EXPECT_LT(n, 250) << index;
  }
}

TEST(presentationBillboardDraw, ListEdges) {
  struct Row {
    int count, tongSo;
    std::vector<int> empty;
    std::vector<std::vector<int>> allowed;  // possible shown sets
    size_t logLines;
  };
  const Row rows[] = {
      {1, 1, {}, {{0}}, 0},
      {4, 1, {}, {{0, 1, 2, 3}}, 0},           // only slot 0 is drawn from; the rest stay as placed
      {2, 2, {0}, {{}, {1}}, 0},               // an empty slot drawn leaves all hidden
      {3, 5, {}, {{0}, {1}, {2}}, 1},          // more than listed: a message, drawn from the list
      {3, 0, {}, {{0, 1, 2}}, 1},              // nothing to draw from: left as placed
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.count << " listed, TongSo " << r.tongSo);
    // Twenty seeds vary the draw within a row. The check is that the outcome is among the allowed
    // sets, not that each allowed set turns up.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      // A new game per seed starts with an empty log, so the line count below belongs to this one
      // load.
      testing_support::HeadlessGame h(seed);
      Boards b;
      h.Load("s", [&](engine::Scene& s) { b = BuildBoards(s, r.count, r.tongSo, r.empty); });
      std::vector<int> shown = Shown(b);
      EXPECT_NE(std::find(r.allowed.begin(), r.allowed.end(), shown), r.allowed.end())
          << "seed " << seed;
      EXPECT_EQ(h.log.lines.size(), r.logLines);
    }
  }
}

}  // namespace
