// Hook order, deferred waking of hidden objects, destroy, copies, scene loads,
// the shown-in-hierarchy flag and which components take frame steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/random.h"
#include "engine/scene.h"

namespace {

// Points to the log of the running fixture. Hooks components are given just a tag when they are
// created, so they reach the log through this pointer; it is null outside a Lifecycle test, and no
// Hooks may run then.
std::vector<std::string>* gLog = nullptr;

// Writes each hook call to the log as its tag and the hook's name, so a test can compare the order
// of calls across several objects as one list.
struct Hooks : engine::Component {
  std::string tag;
  explicit Hooks(std::string t) : tag(std::move(t)) {}
  void Awake() override { gLog->push_back(tag + ".awake"); }
  void Start() override { gLog->push_back(tag + ".start"); }
  void Update() override {
    // Logging just the first update keeps the list the same length however many ticks a test runs.
    if (!updated) gLog->push_back(tag + ".update");
    updated = true;
  }
  void OnDestroy() override { gLog->push_back(tag + ".destroy"); }
  void OnAppBackground(bool entering) override {
    gLog->push_back(tag + (entering ? ".background" : ".foreground"));
  }
  void OnAppQuit() override { gLog->push_back(tag + ".quit"); }
  bool updated = false;
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  // Runs after the test body, whose local HeadlessGame is already gone by then, so destroy hooks
  // called while the game is torn down still find the log.
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
};

TEST_F(Lifecycle, AllAwakeBeforeAnyStartThenUpdatesInCreationOrder) {
  testing_support::HeadlessGame h;
  h.Load("s", [&](engine::Scene& s) {
    s.CreateObject("a").AddComponent<Hooks>("a");
    s.CreateObject("b").AddComponent<Hooks>("b");
  });
  // Loading wakes and starts the scene, so the first tick's inputs find it ready.
  EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "b.awake", "a.start", "b.start"}));
  h.Ticks(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "b.awake", "a.start", "b.start", "a.update",
                                           "b.update"}));
}

TEST_F(Lifecycle, HiddenObjectWakesAndStartsWhenFirstShown) {
  testing_support::HeadlessGame h;
  engine::GameObject* panel = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    panel = &s.CreateObject("panel");
    // The board itself stays active and is hidden by its parent alone, so waking has to depend on
    // the whole chain of parents.
    s.CreateObject("board", panel).AddComponent<Hooks>("board");
    panel->SetActive(false);
  });
  h.Ticks(5);
  EXPECT_TRUE(log.empty());
  panel->SetActive(true);
  // Showing the panel wakes the board inside the call itself, but Start waits for the next tick,
  // where it comes just before the first Update.
  EXPECT_EQ(log, (std::vector<std::string>{"board.awake"}));
  h.Ticks(1);
  EXPECT_EQ(log, (std::vector<std::string>{"board.awake", "board.start", "board.update"}));
}

// Destroying an object also takes its children, and the expected log has the child's destroy hook
// before the parent's.
TEST_F(Lifecycle, DestroyDuringAFrameTakesEffectAtItsEnd) {
  struct Killer : engine::Component {
    engine::GameObject* victim = nullptr;
    void Update() override {
      if (victim) scene().Destroy(victim);
      // Cleared so that later ticks do not ask for the same object again.
      victim = nullptr;
    }
  };
  testing_support::HeadlessGame h;
  engine::GameObject* victim = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    // Created before the victim, so the destroy request is made before the victim's own Update in
    // that tick.
    s.CreateObject("k").AddComponent<Killer>();
    victim = &s.CreateObject("v");
    victim->AddComponent<Hooks>("v");
    s.CreateObject("child", victim).AddComponent<Hooks>("c");
  });
  h.scene().Find("k")->GetComponent<Killer>()->victim = victim;
  h.Ticks(1);
  // The victim still took its frame step in the tick it was destroyed.
  EXPECT_EQ(log, (std::vector<std::string>{"v.awake", "c.awake", "v.start", "c.start", "v.update",
                                           "c.update", "c.destroy", "v.destroy"}));
  EXPECT_EQ(h.scene().Find("v"), nullptr);
  h.Ticks(3);
  // The eight calls listed above are all there may be; three more ticks must not reach the
  // destroyed objects.
  EXPECT_EQ(log.size(), 8u);
}

// Holds one reference to show what copying does with it: an object inside the copied hierarchy is
// replaced by its counterpart in the copy, and one outside is handed back unchanged.
struct Holder : engine::Component {
  engine::GameObject* part = nullptr;
  void RemapRefs(const engine::CloneMap& map) override { part = map.Map(part); }
};

TEST_F(Lifecycle, CopyKeepsLocalPoseUnderNewParentAndRemapsInnerReferences) {
  testing_support::HeadlessGame h;
  engine::GameObject* templ = nullptr;
  engine::GameObject* bike = nullptr;
  engine::GameObject* outside = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    templ = &s.CreateObject("set");
    templ->transform().localPosition = {0, 1, 2};
    auto& inner = s.CreateObject("inner", templ);
    templ->AddComponent<Holder>().part = &inner;
    outside = &s.CreateObject("outside");
    bike = &s.CreateObject("bike");
    bike->transform().localPosition = {10, 0, 100};
  });
  h.Ticks(1);
  auto& copy = h.scene().Instantiate(*templ, bike);
  auto* holder = copy.GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->part, copy.FindChild("inner"));
  EXPECT_NE(holder->part, templ->FindChild("inner"));
  // The template's local (0, 1, 2) is kept and added to the new parent's (10, 0, 100).
  EXPECT_EQ(copy.transform().position(), (engine::Vec3{10, 1, 102}));
  // A reference outside the copied hierarchy is kept as it is.
  templ->GetComponent<Holder>()->part = outside;
  EXPECT_EQ(h.scene().Instantiate(*templ, nullptr).GetComponent<Holder>()->part, outside);
}

// Shown in the hierarchy is kept, not walked: after any mix of hiding,
// showing, moving between parents, copying and destroying it must equal the
// walk up the parents.
TEST_F(Lifecycle, ShownInHierarchyFollowsEveryChange) {
  // The slow reference answer: an object is shown if it is alive and neither it nor any parent is
  // switched off.
  auto walk = [](const engine::GameObject& o) {
    if (!o.alive()) return false;
    for (const engine::GameObject* p = &o; p; p = p->parent())
      if (!p->activeSelf()) return false;
    return true;
  };
  testing_support::HeadlessGame h(11);
  h.Load("s", [](engine::Scene& s) {
    engine::GameObject& root = s.CreateObject("root");
    // Odd numbers go under root and even ones stand at the top level, so both kinds of object are
    // there from the start.
    for (int i = 0; i < 6; ++i) s.CreateObject("o", i % 2 ? &root : nullptr);
  });
  engine::Scene& s = h.scene();
  engine::Random rng(5);
  // Draws again until it finds a living object, so at least one must be alive for the loop to end.
  auto any = [&]() -> engine::GameObject& {
    for (;;) {
      const int last = static_cast<int>(s.objects().size()) - 1;
      auto& o = *s.objects()[static_cast<size_t>(rng.Range(0, last))];
      if (o.alive()) return o;
    }
  };
  // Also true when both are the same object, which keeps an object from becoming its own parent.
  auto under = [](const engine::GameObject* o, const engine::GameObject* p) {
    for (; o; o = o->parent())
      if (o == p) return true;
    return false;
  };
  for (int step = 0; step < 400; ++step) {
    engine::GameObject& o = any();
    // The range includes both ends, so hiding or showing gets two of the five draws and each other
    // change gets one.
    switch (rng.Range(0, 4)) {
      case 0:
      case 1:
        o.SetActive(!o.activeSelf());
        break;
      case 2: {
        engine::GameObject& p = any();
        // An object must not move below itself or one of its descendants, since the parents would
        // then form a loop and the walk would never end. One draw in four moves it to the top
        // level instead.
        if (!under(&p, &o)) o.SetParent(rng.Range(0, 3) ? &p : nullptr);
        break;
      }
      case 3:
        // A copy brings its whole subtree, so the list can grow past 60 in a single step; the
        // limit just stops further copies.
        if (s.objects().size() < 60) s.Instantiate(o, rng.Range(0, 1) ? &any() : nullptr);
        break;
      case 4:
        // About one visit in six destroys something. The tick runs either way, so a requested
        // destroy has taken effect before the comparison below.
        if (rng.Range(0, 5) == 0) s.Destroy(&o);
        h.Ticks(1);
        break;
    }
    // One change can affect everything beneath the object, so the whole list is compared after
    // each step.
    for (const auto& x : s.objects())
      ASSERT_EQ(x->activeInHierarchy(), walk(*x)) << "step " << step << ", '" << x->name << "'";
  }
}

// Frame steps go only to components with an Update of their own, or one
// inherited from a class between them and the engine's base.
TEST_F(Lifecycle, FrameStepsReachEveryComponentWithAnUpdate) {
  struct Counts : engine::Component {
    int updates = 0;
    void Update() override { ++updates; }
  };
  // Declares no Update of its own, so the check has to look further than the class itself.
  struct Inherits : Counts {};
  // A private override is still called through the base class, so it must be detected although
  // code outside the class cannot name it.
  class Private : public engine::Component {
   public:
    int updates = 0;

   private:
    void Update() override { ++updates; }
  };
  struct Quiet : engine::Component {};
  static_assert(engine::Component::HooksOf<Counts>() & engine::Component::kUpdateHook);
  static_assert(engine::Component::HooksOf<Inherits>() & engine::Component::kUpdateHook);
  static_assert(engine::Component::HooksOf<Private>() & engine::Component::kUpdateHook);
  static_assert(!(engine::Component::HooksOf<Quiet>() & engine::Component::kUpdateHook));
  static_assert(!(engine::Component::HooksOf<Quiet>() & engine::Component::kGuiHook));
  testing_support::HeadlessGame h;
  Counts* own = nullptr;
  Inherits* inherited = nullptr;
  Private* hidden = nullptr;
  engine::GameObject* o = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    o = &s.CreateObject("o");
    o->AddComponent<Quiet>();
    own = &o->AddComponent<Counts>();
    inherited = &o->AddComponent<Inherits>();
    hidden = &o->AddComponent<Private>();
  });
  h.Ticks(3);
  // The copy is made after three ticks and takes the count of 3 with it.
  auto& copy = h.scene().Instantiate(*o, nullptr);
  h.Ticks(2);
  EXPECT_EQ(own->updates, 5);
  EXPECT_EQ(inherited->updates, 5);
  EXPECT_EQ(hidden->updates, 5);
  // Two more ticks take the copied count from 3 to 5; a copy that got no frame steps would stay at
  // 3.
  EXPECT_EQ(copy.GetComponent<Inherits>()->updates, 3 + 2) << "a copy steps like its original";
}

TEST_F(Lifecycle, SceneLoadIsDeferredToTheEndOfTheFrame) {
  struct Loader : engine::Component {
    bool ranAfterLoadRequest = false;
    bool asked = false;
    void Update() override {
      if (!asked) {
        game().LoadScene("second");
        asked = true;
      }
    }
  };
  // Created after the loader, so its Update comes later in the same frame. The flag belongs to the
  // test because this component is gone once the scene changes.
  struct After : engine::Component {
    bool* flag;
    explicit After(bool* f) : flag(f) {}
    void Update() override { *flag = true; }
  };
  testing_support::HeadlessGame h;
  bool afterRan = false;
  h.game.RegisterScene("second", [](engine::Scene& s) { s.CreateObject("fresh"); });
  h.Load("first", [&](engine::Scene& s) {
    s.CreateObject("l").AddComponent<Loader>();
    s.CreateObject("a").AddComponent<After>(&afterRan);
  });
  // Kept in the store and not in the scene, so it must outlive the change of scene.
  h.store.SetInt("kept", 7);
  h.Ticks(1);
  EXPECT_TRUE(afterRan) << "the rest of the frame still runs";
  EXPECT_EQ(h.scene().name(), "second");
  EXPECT_NE(h.scene().Find("fresh"), nullptr);
  EXPECT_EQ(h.scene().Find("l"), nullptr);
  EXPECT_EQ(h.store.GetInt("kept"), 7);
  EXPECT_TRUE(log.empty());

  // An unknown name leaves the current scene in place and is reported in the game's captured log,
  // which is separate from the fixture's log of hook calls.
  h.game.LoadScene("no such scene");
  EXPECT_EQ(h.scene().name(), "second");
  EXPECT_FALSE(h.log.lines.empty());
}

// The application's notices reach shown and hidden components alike, once
// per change, and quitting comes before the scene goes.
TEST_F(Lifecycle, BackgroundAndQuitNoticesReachEveryWokenComponentOnce) {
  testing_support::HeadlessGame h;
  engine::GameObject* panel = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    s.CreateObject("a").AddComponent<Hooks>("a");
    panel = &s.CreateObject("panel");
    panel->AddComponent<Hooks>("p");
    s.CreateObject("never", panel).SetActive(false);
    // Hidden from the moment the scene is loaded, so it never gets Awake, and therefore no notices
    // and no destroy hook either.
    s.CreateObject("n", s.Find("never")).AddComponent<Hooks>("n");  // never woken
  });
  h.Ticks(1);
  // Hidden only after it has been woken, so it must still get each notice.
  panel->SetActive(false);
  log.clear();
  h.game.SetBackground(true);
  h.game.SetBackground(true);  // no change, no notice
  EXPECT_TRUE(h.game.inBackground());
  h.game.SetBackground(false);
  // Shutdown sends the quit notice to every woken component before it destroys the first one. The
  // Quit that follows must add nothing to the log.
  h.game.Shutdown();
  h.game.Quit();
  EXPECT_EQ(log, (std::vector<std::string>{"a.background", "p.background", "a.foreground",
                                           "p.foreground", "a.quit", "p.quit", "a.destroy",
                                           "p.destroy"}));
}

}  // namespace
