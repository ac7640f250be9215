// Engine-sound set: write order and values of the seven mixer parameters, the
// one-shots, the shift pitch, and the choice of both sets from the templates.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/Keys.h"
#include "engine/log.h"
#include "presentation/DanhSachDanHoi.h"
#include "presentation_fixture.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {

using pres_test::MixerLog;
using pres_test::Param;

constexpr double kTick = 1.0 / 128;  // frame times exact in binary

struct SetScene {
  testing_support::HeadlessGame h;
  DanHoi* set = nullptr;
  pres_test::Driver* driver = nullptr;
  MixerLog log;

  explicit SetScene(const pres_test::SetNumbers& n = {}) {
    pres_test::ResetRaceFlags();
    h.game.time().setTick(kTick);
    h.Load("s", [&](engine::Scene& s) {
      engine::GameObject& bike = s.CreateObject("bike");
      set = &pres_test::MakeSet(s, "set", &bike, n);
      driver = &bike.AddComponent<pres_test::Driver>();
      log.Attach(*set->Mixer);
    });
  }
  // Runs `fn` inside each of the next `frames` frame steps.
  void Frames(int frames, std::function<void()> fn) {
    driver->each = std::move(fn);
    h.Ticks(frames);
    driver->each = nullptr;
  }
};

TEST(presentationSoundSet, SceneStartWritesLoopsOffThenIdleThenMaster) {
  SetScene t;
  t.h.Ticks(1);
  std::vector<std::pair<std::string, float>> want = {
      {"Vol_Chay", -80}, {"Vol_Net", -80}, {"Vol_GaAnti", -12}, {"Vol", -3}};
  EXPECT_EQ(t.log.writes, want);
  EXPECT_FLOAT_EQ(t.set->GetVol(), -3);
  // Loops play from the start; the levels alone make them heard.
  for (const char* loop : {"idle", "rev", "run"})
    EXPECT_TRUE(t.set->gameObject().FindChild(loop)->GetComponent<engine::AudioSource>()->isPlaying())
        << loop;
}

TEST(presentationSoundSet, FirstRevFramePrimesAndEveryWriteLagsOneFrame) {
  SetScene t;
  t.h.Ticks(1);
  t.log.Clear();
  t.Frames(1, [&] { t.set->Net(); });
  // Priming: idle off, nothing on the rev loop yet.
  EXPECT_EQ(t.log.Of("Vol_GaAnti"), std::vector<float>{-80});
  EXPECT_TRUE(t.log.Of("Vol_Net").empty());
  EXPECT_TRUE(t.log.Of("Pit_Net").empty());
  EXPECT_FLOAT_EQ(Param(*t.set, "Vol_Net"), -80);

  t.Frames(70, [&] { t.set->Net(); });
  std::vector<float> vol = t.log.Of("Vol_Net"), pit = t.log.Of("Pit_Net");
  ASSERT_EQ(vol.size(), 70u);
  ASSERT_EQ(pit.size(), 70u);
  // Frame k of the blip (k >= 2) writes what the frame before raised it to.
  struct Row {
    int frame;
    float vol, pitch;
  };
  for (Row r : {Row{2, -20, 0.75f}, Row{3, -19.75f, 0.765625f}, Row{10, -18, 0.875f},
                Row{49, -8.25f, 1.484375f}, Row{50, -8, 1.5f}, Row{61, -5.25f, 1.5f},
                Row{62, -5, 1.5f}, Row{71, -5, 1.5f}}) {
    EXPECT_FLOAT_EQ(vol[static_cast<size_t>(r.frame - 2)], r.vol) << "frame " << r.frame;
    EXPECT_FLOAT_EQ(pit[static_cast<size_t>(r.frame - 2)], r.pitch) << "frame " << r.frame;
  }
  // (AmNetMax - AmNetMin) / TocDoNet = 15 / 32 s = 60 raises, heard one frame later.
  EXPECT_LT(*std::max_element(vol.begin(), vol.begin() + 60), -5.0f);
}

TEST(presentationSoundSet, PitchRisesTwoPerSecondWhateverTheLevelRate) {
  pres_test::SetNumbers slow;
  slow.TocDoNet = 1;
  SetScene t(slow);
  t.h.Ticks(1);
  t.log.Clear();
  t.Frames(1 + 1 + 64, [&] { t.set->Net(); });
  std::vector<float> pit = t.log.Of("Pit_Net");
  ASSERT_EQ(pit.size(), 65u);
  EXPECT_FLOAT_EQ(pit[32], 0.75f + 32 * 2.0f / 128);  // half a second of raises
  EXPECT_FLOAT_EQ(t.log.Of("Vol_Net")[32], -20 + 32 * 1.0f / 128);
}

TEST(presentationSoundSet, ReleaseOneShotPlaysOncePerBlip) {
  SetScene t;
  t.h.Ticks(1);
  engine::AudioSource* release = t.set->ThongGaClip;
  ASSERT_NE(release, nullptr);
  ASSERT_EQ(release, t.set->objectThongGa->GetComponent<engine::AudioSource>());

  // Released with no blip before: nothing plays, nothing is written.
  t.log.Clear();
  t.Frames(20, [&] { t.set->BatThongGa(0.5f); });
  EXPECT_EQ(release->playCount(), 0u);
  EXPECT_TRUE(t.log.writes.empty());

  struct Step {
    int revFrames, releaseFrames;
    unsigned playsAfter;
  };
  // A single priming frame already counts as a blip.
  for (Step s : {Step{1, 1, 1}, Step{30, 40, 2}, Step{5, 1, 3}}) {
    t.Frames(s.revFrames, [&] { t.set->Net(); });
    t.log.Clear();
    t.Frames(s.releaseFrames, [&] { t.set->BatThongGa(0.75f); });
    EXPECT_EQ(release->playCount(), s.playsAfter);
    // Only the first released frame acts: level, rev off, idle back.
    std::vector<std::pair<std::string, float>> want = {
        {"Vol_AmPhu", -4}, {"Vol_Net", -80}, {"Vol_GaAnti", -12}};
    EXPECT_EQ(t.log.writes, want);
  }
  EXPECT_EQ(t.set->DeBaClip->playCount(), 0u);
  EXPECT_EQ(t.set->VeDichClip->playCount(), 0u);
}

TEST(presentationSoundSet, RunningLoopClampsItsShareOfTopSpeed) {
  SetScene t;
  t.h.Ticks(1);
  struct Row {
    float vol, level, pitch;
  };
  for (Row r : {Row{1.5f, -2, 1.5f}, Row{1, -2, 1.5f}, Row{0.5f, -9, 1.125f}, Row{0, -16, 0.75f},
                Row{-0.2f, -16, 0.75f}}) {
    t.log.Clear();
    t.set->Chay(r.vol);
    std::vector<std::pair<std::string, float>> want = {
        {"Vol_Net", -80}, {"Vol_GaAnti", -80}, {"Vol_Chay", r.level}, {"Pit_Chay", r.pitch}};
    EXPECT_EQ(t.log.writes, want) << "vol " << r.vol;
    EXPECT_FLOAT_EQ(t.set->AmChay, r.level);
    EXPECT_FLOAT_EQ(t.set->PitchChay, r.pitch);
  }
  EXPECT_FALSE(t.set->net);
}

TEST(presentationSoundSet, ShiftPitchLastsOneSpeedStepAtNormalFrameTimes) {
  // At 1/128 s the countdown loses 750/128 = 5.9 per step: one step at PitchDaSo.
  // In slow motion (a quarter of that) it loses 1.46 per step: three steps.
  struct Row {
    float timeScale;
    int shiftSteps;
  };
  for (Row r : {Row{1, 1}, Row{0.25f, 3}}) {
    SetScene t;
    t.h.Ticks(1);
    t.h.game.time().setTimeScale(r.timeScale);
    int steps = 0;
    t.driver->InvokeRepeating("step", 0, 0.1f, [&] {
      if (steps++ == 2) t.set->daSo();  // a shift between steps 2 and 3
      t.set->Chay(0.5f);
    });
    t.h.Seconds(1.2 / r.timeScale);
    std::vector<float> pit = t.log.Of("Pit_Chay");
    ASSERT_GE(pit.size(), 8u);
    std::vector<float> want(pit.size(), 1.125f);
    for (int i = 0; i < r.shiftSteps; ++i) want[static_cast<size_t>(2 + i)] = 0.5f;
    EXPECT_EQ(pit, want) << "time scale " << r.timeScale;
    EXPECT_FLOAT_EQ(t.set->delayDaSo, 0);
  }
}

TEST(presentationSoundSet, LaunchFinishAndSilenceAfterTheLine) {
  SetScene t;
  t.h.Ticks(1);
  t.log.Clear();
  t.set->BatDeBa(0.25f);
  t.set->TatGaAnti();
  EXPECT_EQ(t.set->DeBaClip->playCount(), 1u);
  std::vector<std::pair<std::string, float>> launch = {{"Vol_AmPhu", -8}, {"Vol_GaAnti", -80}};
  EXPECT_EQ(t.log.writes, launch);

  t.log.Clear();
  t.set->BatVeDich(2.0f);  // past the gear's top speed: the loudest finish
  t.set->TatChay();
  std::vector<std::pair<std::string, float>> finish = {
      {"Vol_AmPhu", -2}, {"Vol_GaAnti", -80}, {"Vol_Chay", -80}};
  EXPECT_EQ(t.log.writes, finish);
  EXPECT_EQ(t.set->VeDichClip->playCount(), 1u);
  EXPECT_EQ(t.set->ThongGaClip->playCount(), 0u);

  t.set->SetVol(-11);
  EXPECT_FLOAT_EQ(t.set->GetVol(), -11);
  t.set->BatAm();
  EXPECT_FLOAT_EQ(t.set->GetVol(), -3);

  engine::GameObject& o = t.set->gameObject();
  t.set->DestroyDanHoi();
  t.h.Ticks(1);
  EXPECT_FALSE(o.alive());
  EXPECT_FALSE(o.FindChild("VeDich")->alive());
}

TEST(presentationSoundSet, MissingMasterReadsZeroAndMissingPartsAreSkipped) {
  testing_support::HeadlessGame h;
  DanHoi* bare = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    engine::GameObject& o = s.CreateObject("bare");
    o.AddComponent<engine::AudioMixer>().Expose("Vol_Net", -80);
    bare = &o.AddComponent<DanHoi>();
    bare->Mixer = o.GetComponent<engine::AudioMixer>();
    bare->Vol = -6;
  });
  h.Ticks(1);
  EXPECT_FLOAT_EQ(bare->GetVol(), 0);  // no "Vol" exposed
  bare->Net();
  bare->Net();
  bare->BatThongGa(1);  // no one-shot objects: nothing to play, no failure
  bare->BatDeBa(1);
  bare->BatVeDich(1);
  float v = 0;
  ASSERT_TRUE(bare->Mixer->GetFloat("Vol_Net", v));
  EXPECT_FLOAT_EQ(v, -80);
}

// ---- choosing the two sets -------------------------------------------------

struct ChooserScene {
  testing_support::HeadlessGame h;
  engine::GameObject *player = nullptr, *ai = nullptr;
  PlayerController* pct = nullptr;
  AIcontroller* act = nullptr;
  DanhSachDanHoi* list = nullptr;

  ChooserScene(int hePlayer, int xePlayer, int heAI, int xeAI) {
    pres_test::ResetRaceFlags();
    h.store.SetInt(Keys::HePlayer, hePlayer);
    if (const char* k = Keys::XeDangChonOf(hePlayer)) h.store.SetInt(k, xePlayer);
    h.store.SetInt(Keys::HeAI, heAI);
    if (const char* k = Keys::XeDangChonAIOf(heAI)) h.store.SetInt(k, xeAI);
    h.Load("s", [&](engine::Scene& s) {
      player = &s.CreateObject("Player1");
      pct = &player->AddComponent<PlayerController>();
      ai = &s.CreateObject("AI");
      ai->transform().localPosition = {2.2f, 0, 0};
      act = &ai->AddComponent<AIcontroller>();
      engine::GameObject& root = s.CreateObject("templates");
      list = &root.AddComponent<DanhSachDanHoi>();
      list->Player = player;
      list->AI = ai;
      // Two templates for Open and Ogirinal, one for TwoStroke, none for TwoValve.
      auto add = [&](std::vector<DanHoi*>& l, int id, const std::string& name, float vol) {
        pres_test::SetNumbers n;
        n.Vol = vol;
        DanHoi& d = pres_test::MakeSet(s, name, &root, n);
        d.gameObject().transform().localPosition = {0, 0.4f, -0.8f};
        d.gameObject().SetActive(false);
        l[static_cast<size_t>(id)] = &d;
      };
      add(list->DanHoiOpen, 0, "open0", -1);
      add(list->DanHoiOpen, 1, "open1", -2);
      add(list->DanHoiOriginal, 0, "ori0", -3);
      add(list->DanHoiOriginal, 1, "ori1", -4);
      add(list->DanHoiTwoStroke, 0, "two0", -5);
    });
  }
};

TEST(presentationSoundSetChoice, EachRiderGetsACopyOfItsOwnClassAndBike) {
  struct Row {
    int hePlayer, xePlayer, heAI, xeAI;
    const char* playerSet;  // template name, or null for no set
    const char* aiSet;
    int logLines;
  };
  const Row rows[] = {
      {0, 1, 0, 0, "open1", "open0", 0},  // same class, own index each
      {1, 0, 2, 0, "ori0", "two0", 0},
      {7, 0, 2, 0, nullptr, "two0", 1},   // class outside 0..3: only the opponent
      {2, 0, -1, 0, "two0", nullptr, 1},
      {3, 0, 1, 1, nullptr, "ori1", 1},   // TwoValve has no templates
      {1, 9, 0, 10, nullptr, nullptr, 2}, // no template at that index, or past the list
      {0, -1, 0, 0, nullptr, "open0", 1},
  };
  for (const Row& r : rows) {
    ChooserScene t(r.hePlayer, r.xePlayer, r.heAI, r.xeAI);
    SCOPED_TRACE(testing::Message() << "player " << r.hePlayer << "/" << r.xePlayer << ", opponent "
                                    << r.heAI << "/" << r.xeAI);
    auto check = [&](DanHoi* got, const char* want, engine::GameObject* bike) {
      if (!want) {
        EXPECT_EQ(got, nullptr);
        return;
      }
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->gameObject().name, want);
      EXPECT_EQ(got->gameObject().parent(), bike);  // rides with its bike
      EXPECT_TRUE(got->gameObject().activeInHierarchy());
      engine::GameObject* tpl = t.h.scene().Find(want);
      EXPECT_NE(tpl, &got->gameObject());
      EXPECT_FALSE(tpl->activeSelf());  // the template stays a template
      // Its own mixer: the copy's sources and refs point inside the copy.
      EXPECT_NE(got->Mixer, tpl->GetComponent<DanHoi>()->Mixer);
      EXPECT_EQ(got->Mixer, got->gameObject().GetComponent<engine::AudioMixer>());
      EXPECT_EQ(got->ThongGaClip->mixer, got->Mixer);
      EXPECT_EQ(got->objectVeDich->parent(), &got->gameObject());
      engine::Vec3 offset = got->gameObject().transform().position() - bike->transform().position();
      EXPECT_FLOAT_EQ(offset.z, -0.8f);
    };
    check(pres_test::SoundSetOf(t.pct), r.playerSet, t.player);
    check(pres_test::SoundSetOf(t.act), r.aiSet, t.ai);
    EXPECT_EQ(static_cast<int>(t.h.log.lines.size()), r.logLines);
    // The chosen sets are already there when the scene's first frame runs.
    t.h.Ticks(1);
    if (t.act->danHoi) {
      EXPECT_FLOAT_EQ(pres_test::SoundSetOf(t.act)->GetVol(), pres_test::SoundSetOf(t.act)->Vol);
    }
  }
}

TEST(presentationSoundSetChoice, TwoCopiesOfOneTemplateSoundApart) {
  ChooserScene t(0, 1, 0, 1);
  t.h.Ticks(1);
  ASSERT_NE(t.pct->danHoi, nullptr);
  ASSERT_NE(t.act->danHoi, nullptr);
  ASSERT_NE(t.pct->danHoi, t.act->danHoi);
  pres_test::SoundSetOf(t.act)->SetVol(-30);
  EXPECT_FLOAT_EQ(pres_test::SoundSetOf(t.pct)->GetVol(), -2);
  pres_test::SoundSetOf(t.pct)->DestroyDanHoi();
  t.h.Ticks(1);
  EXPECT_TRUE(pres_test::SoundSetOf(t.act)->gameObject().alive());
}

}  // namespace
