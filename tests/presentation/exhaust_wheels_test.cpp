// Exhaust looks, one puff at a time, the puff fade steps, and the wheels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "engine/particles.h"
#include "presentation/Khoi.h"
#include "presentation/KhoiController.h"
#include "presentation/LanBanhXe.h"
#include "presentation_fixture.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {

struct ExhaustScene {
  testing_support::HeadlessGame h;
  PlayerController* pct = nullptr;
  KhoiController* k = nullptr;
  engine::GameObject *pipe = nullptr, *idle = nullptr, *tpl = nullptr, *run = nullptr;
  pres_test::Driver* driver = nullptr;
  pres_test::RecordingTrace trace;

  ExhaustScene() {
    pres_test::ResetRaceFlags();
    h.game.SetTrace(&trace);
    h.Load("s", [&](engine::Scene& s) {
      engine::GameObject& bike = s.CreateObject("Player1");
      pct = &bike.AddComponent<PlayerController>();
      pct->enabled = false;
      pipe = &s.CreateObject("Exhaust_Player", &bike);
      pipe->transform().localPosition = {0.2f, 0.4f, -1};
      auto effect = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& o = s.CreateObject(name, pipe);
        o.AddComponent<engine::ParticleSystem>().startSize = 1.0f;
        o.SetActive(false);
        return o;
      };
      idle = &effect("GaAnti");
      tpl = &effect("Net");
      tpl->transform().localPosition = {0, 0, -0.3f};
      tpl->AddComponent<Khoi>().FadeSpeed = 0.25f;
      run = &effect("Chay");
      k = &pipe->AddComponent<KhoiController>();
      k->controllerObject = &bike;
      k->IsPlayer = true;
      k->gaAnti = idle;
      k->net = tpl;
      k->chay = run;
      driver = &bike.AddComponent<pres_test::Driver>();
    });
  }
  // Puffs under the pipe that are showing, the template not counted (a
  // removed puff waits hidden in the set's pool).
  int LivePuffs() const {
    int n = 0;
    for (auto* c : pipe->children())
      if (c != tpl && c->alive() && c->activeSelf() && c->GetComponent<Khoi>()) ++n;
    return n;
  }
  void Frames(int n, std::function<void()> fn) {
    driver->each = std::move(fn);
    h.Ticks(n);
    driver->each = nullptr;
  }
  std::string Looks() const {
    return std::string(idle->activeSelf() ? "idle " : "") + (tpl->activeSelf() ? "template " : "") +
           (run->activeSelf() ? "run " : "") + std::to_string(LivePuffs()) + " puffs";
  }
};

TEST(presentationExhaust, RegistersAndTheReadyStepShowsIdle) {
  ExhaustScene t;
  t.h.Ticks(1);
  EXPECT_EQ(t.pct->khoiControl, t.k);
  EXPECT_EQ(t.Looks(), "0 puffs");  // as the scene placed them until the ready step
  t.h.Seconds(0.21);                // the bike's ready step at 0.2 s
  EXPECT_EQ(t.Looks(), "idle 0 puffs");
}

TEST(presentationExhaust, OnePuffPerBlipAndANewOneWhileTheLastFades) {
  ExhaustScene t;
  t.h.Seconds(0.25);
  t.Frames(40, [&] { t.k->Net(); });
  EXPECT_EQ(t.Looks(), "1 puffs");
  engine::GameObject* first = t.k->netObject;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), t.pipe);  // rides with the bike
  EXPECT_TRUE(first->activeSelf());
  EXPECT_NEAR(first->transform().position().z, -1.3f, 1e-5f);
  EXPECT_EQ(t.k->netKhoi, first->GetComponent<Khoi>());

  t.Frames(3, [&] { t.k->ThongGa(); });
  EXPECT_EQ(t.k->netObject, nullptr);
  EXPECT_EQ(t.Looks(), "idle 1 puffs");  // the old puff is still fading
  t.Frames(2, [&] { t.k->Net(); });
  EXPECT_EQ(t.Looks(), "2 puffs");
  EXPECT_TRUE(first->alive());
  EXPECT_NE(t.k->netObject, first);
  t.h.Seconds(0.5);
  EXPECT_FALSE(first->activeSelf()) << "removed: back in the pool";
  EXPECT_EQ(t.Looks(), "1 puffs");  // the live one was never faded

  auto made = 0, removed = 0;
  for (const auto* e : t.trace.Named("puff")) {
    made += e->fields.at("action") == "made";
    removed += e->fields.at("action") == "removed";
  }
  EXPECT_EQ(made, 2);
  EXPECT_EQ(removed, 1);
}

// Puffs come from a pool the set makes at Start: one handed out again is the
// template's puff afresh, and blipping every other tick never runs it dry.
TEST(presentationExhaust, PooledPuffsComeBackAsNewAndNeverRunOut) {
  ExhaustScene t;
  t.h.Seconds(0.25);
  const size_t pooled = t.k->pooledPuffs();
  EXPECT_GT(pooled, 0u);
  const size_t objects = t.h.scene().objects().size();
  // Blip, let go, blip... for two seconds: every puff fades for 0.4 s.
  int frame = 0;
  t.Frames(240, [&] {
    if (frame++ % 2 == 0)
      t.k->Net();
    else
      t.k->ThongGa();
  });
  EXPECT_EQ(t.h.scene().objects().size(), objects) << "no puff made past the pool";
  t.h.Seconds(1);
  EXPECT_EQ(t.Looks(), "idle 0 puffs");
  EXPECT_EQ(t.k->pooledPuffs(), pooled);

  // A faded puff handed out again: full size, the template's place, its fader ready.
  t.Frames(1, [&] { t.k->Net(); });
  Khoi* k = t.k->netKhoi;
  ASSERT_NE(k, nullptr);
  auto* ps = k->gameObject().GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(k->Par, ps);
  EXPECT_FLOAT_EQ(ps->startSize, 1.0f);
  EXPECT_FLOAT_EQ(k->BaseSize, 1.0f);
  EXPECT_NEAR(k->gameObject().transform().position().z, -1.3f, 1e-5f);
  size_t made = 0, removed = 0;
  for (const auto* e : t.trace.Named("puff")) {
    made += e->fields.at("action") == "made";
    removed += e->fields.at("action") == "removed";
  }
  EXPECT_EQ(made, 121u);
  EXPECT_EQ(removed, 120u);
}

TEST(presentationExhaust, ReleaseWithoutAPuffChangesNothing) {
  ExhaustScene t;
  t.h.Ticks(1);
  t.run->SetActive(true);  // whatever the looks are
  t.Frames(10, [&] { t.k->ThongGa(); });
  EXPECT_EQ(t.Looks(), "run 0 puffs");
}

TEST(presentationExhaust, LaunchWithALivePuffKeepsThePuffGoing) {
  ExhaustScene t;
  t.h.Seconds(0.25);
  t.Frames(5, [&] { t.k->Net(); });
  engine::GameObject* puff = t.k->netObject;
  t.k->Chay();
  EXPECT_EQ(t.Looks(), "run 1 puffs");
  t.h.Seconds(2);
  EXPECT_TRUE(puff->alive());
  EXPECT_FLOAT_EQ(puff->GetComponent<engine::ParticleSystem>()->startSize, 1.0f);
}

TEST(presentationPuffFade, StepsEveryTenthOfASecondThenTheLastStepRemovesIt) {
  struct Row {
    float size, fade;
    std::vector<float> steps;  // start size after each step that leaves the puff
  };
  const Row rows[] = {
      {1.0f, 0.3f, {0.7f, 0.4f, 0.1f}},     // removed at the fourth step (-0.2)
      {1.0f, 0.25f, {0.75f, 0.5f, 0.25f}},  // exactly 0 at the fourth step: removed
      {0.2f, 0.5f, {}},                     // one step
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.size << " by " << r.fade);
    testing_support::HeadlessGame h;
    h.game.time().setTick(1.0 / 128);  // 0.1 s falls between frames: no ties
    Khoi* khoi = nullptr;
    engine::ParticleSystem* par = nullptr;
    pres_test::Driver* driver = nullptr;
    h.Load("s", [&](engine::Scene& s) {
      engine::GameObject& o = s.CreateObject("puff");
      par = &o.AddComponent<engine::ParticleSystem>();
      par->startSize = r.size;
      khoi = &o.AddComponent<Khoi>();
      khoi->FadeSpeed = r.fade;
      driver = &s.CreateObject("driver").AddComponent<pres_test::Driver>();
    });
    h.Ticks(1);
    EXPECT_FLOAT_EQ(khoi->BaseSize, r.size);
    engine::GameObject& o = khoi->gameObject();
    int frame = 0;
    driver->each = [&] {
      if (++frame == 1) khoi->HuyKhoi();  // a release, in the frame step
    };
    // Frame of each change of the start size, and the sizes.
    std::vector<int> at;
    std::vector<float> sizes;
    int removedAt = -1;
    float last = par->startSize;
    for (int i = 1; i <= 80 && removedAt < 0; ++i) {
      h.Ticks(1);
      if (!o.alive()) removedAt = i;
      else if (par->startSize != last) {
        at.push_back(i);
        sizes.push_back(last = par->startSize);
        EXPECT_FLOAT_EQ(khoi->BaseSize, last);
      }
    }
    ASSERT_EQ(sizes.size(), r.steps.size());
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_NEAR(sizes[i], r.steps[i], 1e-6f);
    // First step in the frame of the release itself, then one every 0.1 s.
    const int want[] = {1, 14, 27, 40};
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], want[i]) << "step " << i + 1;
    EXPECT_EQ(removedAt, want[r.steps.size()]);
  }
}

TEST(presentationPuffFade, FadeSpeedThatCannotFadeRemovesThePuffWithAMessage) {
  testing_support::HeadlessGame h;
  Khoi* khoi = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    engine::GameObject& o = s.CreateObject("puff");
    o.AddComponent<engine::ParticleSystem>();
    khoi = &o.AddComponent<Khoi>();
    khoi->FadeSpeed = 0;
  });
  ASSERT_EQ(h.log.lines.size(), 1u);
  EXPECT_NE(h.log.lines[0].find("FadeSpeed"), std::string::npos);
  khoi->HuyKhoi();
  h.Ticks(2);
  EXPECT_FALSE(khoi->gameObject().alive());
}

// ---- wheels ----------------------------------------------------------------

struct WheelScene {
  testing_support::HeadlessGame h;
  PlayerController* pct = nullptr;
  AIcontroller* act = nullptr;
  engine::GameObject *front = nullptr, *rear = nullptr, *aiFront = nullptr;

  WheelScene() {
    pres_test::ResetRaceFlags();
    h.game.time().setTick(1.0 / 100);
    h.Load("s", [&](engine::Scene& s) {
      auto wheels = [&](engine::GameObject& bike, bool ai, engine::GameObject*& f,
                        engine::GameObject*& r) {
        engine::GameObject& model = s.CreateObject("model", &bike);
        f = &s.CreateObject("front", &model);
        r = &s.CreateObject("rear", &model);
        auto& w = model.AddComponent<LanBanhXe>();
        w.Player = &bike;
        w.IsAi = ai;
        w.BanhTruoc = f;
        w.BanhSau = r;
      };
      engine::GameObject& p = s.CreateObject("Player1");
      pct = &p.AddComponent<PlayerController>();
      pct->enabled = false;
      engine::GameObject& a = s.CreateObject("AI");
      act = &a.AddComponent<AIcontroller>();
      act->enabled = false;
      engine::GameObject* aiRear = nullptr;
      wheels(p, false, front, rear);
      wheels(a, true, aiFront, aiRear);
    });
  }
};

// Angle turned about x, from where the wheel's forward axis points.
float Pitch(const engine::GameObject& w) {
  engine::Vec3 f = w.transform().localRotation * engine::Vec3{0, 0, 1};
  return std::atan2(-f.y, f.z) * 180.0f / 3.14159265f;
}

TEST(presentationWheels, StillAtRestAndAHundredDegreesPerSecondPerSpeedUnit) {
  // Frames of 1/100 s.
  struct Row {
    float speed, bonus;
    int frames;
    float degrees;  // folded into 0..180
  };
  const Row rows[] = {
      {0, 0, 100, 0},
      {0, 40, 100, 0},  // the shift bonus does not turn the wheels
      {0.5f, 0, 100, 50},
      {1.2f, 7, 50, 60},
      {20, 0, 9, 180},  // 2000 degrees per second
      {20, 0, 1, 20},
  };
  for (const Row& r : rows) {
    WheelScene t;
    t.pct->TocDoHienTai = r.speed;
    t.pct->TocDoAo = r.bonus;
    t.h.Ticks(1);  // starts; no step yet turns anything before the first update
    t.front->transform().localRotation = engine::Quat::Identity();
    t.rear->transform().localRotation = engine::Quat::Identity();
    t.h.Ticks(r.frames);
    const engine::Quat& f = t.front->transform().localRotation;
    const engine::Quat& b = t.rear->transform().localRotation;
    if (r.speed == 0) {
      // Motionless: not even rounding from a zero turn.
      EXPECT_EQ(f.w, 1);
      EXPECT_EQ(f.x, 0);
      EXPECT_EQ(b.w, 1);
    } else {
      EXPECT_NEAR(std::fabs(Pitch(*t.rear)), r.degrees, 0.05f) << "speed " << r.speed;
    }
    // Both wheels turn alike.
    EXPECT_NEAR(f.x, b.x, 1e-6f);
    EXPECT_NEAR(f.w, b.w, 1e-6f);
    EXPECT_EQ(t.aiFront->transform().localRotation.w, 1);  // the opponent stood still
  }
}

TEST(presentationWheels, OpponentWheelsFollowTheOpponentsSpeed) {
  WheelScene t;
  t.act->TocDoHienTai = 0.9f;
  t.h.Ticks(100);  // turning from the first frame
  EXPECT_NEAR(std::fabs(Pitch(*t.aiFront)), 90, 0.05f);
  EXPECT_EQ(t.front->transform().localRotation.w, 1);
}

}  // namespace
