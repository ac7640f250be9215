// Distance volume: the opponent's master level against the gap between bikes.
#include <gtest/gtest.h>

#include "presentation/sound3D.h"
#include "presentation_fixture.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {

using pres_test::Param;

struct FadeScene {
  testing_support::HeadlessGame h;
  engine::GameObject *player = nullptr, *ai = nullptr;
  AIcontroller* act = nullptr;
  sound3D* fade = nullptr;
  DanHoi* aiSet = nullptr;
  DanHoi* playerSet = nullptr;
  pres_test::MixerLog aiWrites;

  explicit FadeScene(bool opponentHasSet) {
    pres_test::ResetRaceFlags();
    h.Load("s", [&](engine::Scene& s) {
      // Made first on purpose: only its start order puts it after the sets.
      fade = &s.CreateObject("fade").AddComponent<sound3D>();
      fade->VolThapNhat = -24;
      fade->KhoangcachXanhat = 120;
      fade->BaseVol = 5;  // scene value, replaced by the set's own level
      player = &s.CreateObject("Player1");
      auto& pc = player->AddComponent<PlayerController>();
      pc.enabled = false;
      ai = &s.CreateObject("AI");
      act = &ai->AddComponent<AIcontroller>();
      fade->player = player;
      fade->AI = ai;
      pres_test::SetNumbers n;
      n.Vol = -3;
      playerSet = &pres_test::MakeSet(s, "playerSet", player, n);
      pc.danHoi = playerSet;
      if (opponentHasSet) {
        aiSet = &pres_test::MakeSet(s, "aiSet", ai, n);
        act->danHoi = aiSet;
        aiWrites.Attach(*aiSet->Mixer);
      }
    });
  }
  void PlaceOpponent(engine::Vec3 p) { ai->transform().localPosition = p; }
};

TEST(presentationDistanceVolume, BaseLevelIsTheSetsOwnLevelReadAfterItsStart) {
  FadeScene t(true);
  EXPECT_GT(t.fade->executionOrder, t.aiSet->executionOrder);
  t.h.Ticks(1);
  EXPECT_FLOAT_EQ(t.fade->BaseVol, -3);
  EXPECT_FLOAT_EQ(t.fade->DeltaAm, 21);
}

TEST(presentationDistanceVolume, LevelFallsLinearlyWithTheGapUpToTheFarDistance) {
  struct Row {
    engine::Vec3 opponent;
    float vol, percent;
  };
  const Row rows[] = {
      {{0, 0, 0}, -3, 0},             // level
      {{0, 0, 60}, -13.5f, 50},       // half the far distance: BaseVol - DeltaAm / 2
      {{0, 0, -60}, -13.5f, 50},      // behind counts the same
      {{36, 0, 48}, -13.5f, 50},      // all three axes
      {{0, 0, 120}, -24, 100},
      {{0, 0, 360}, -24, 100},        // triple: held at the far level
  };
  FadeScene t(true);
  t.h.Ticks(1);
  for (const Row& r : rows) {
    t.PlaceOpponent(r.opponent);
    t.h.Ticks(1);
    EXPECT_FLOAT_EQ(Param(*t.aiSet, "Vol"), r.vol) << r.opponent.z;
    EXPECT_FLOAT_EQ(t.fade->PhanTramKhoangCach, r.percent);
  }
  // The player's own set is never touched.
  EXPECT_FLOAT_EQ(Param(*t.playerSet, "Vol"), -3);
}

TEST(presentationDistanceVolume, OpponentWithoutASetIsOnlyMeasured) {
  FadeScene t(false);
  t.h.Ticks(1);
  EXPECT_FLOAT_EQ(t.fade->BaseVol, 5);  // scene value kept
  t.PlaceOpponent({0, 0, 30});
  t.h.Ticks(3);
  EXPECT_FLOAT_EQ(t.fade->KhoangCach, 30);
  EXPECT_FLOAT_EQ(Param(*t.playerSet, "Vol"), -3);
}

TEST(presentationDistanceVolume, StopsWritingOnceTheSetIsGone) {
  FadeScene t(true);
  t.h.Ticks(1);
  t.PlaceOpponent({0, 0, 60});
  t.aiSet->DestroyDanHoi();  // the controller still holds it until the frame ends
  t.h.Ticks(1);
  t.aiWrites.Clear();
  t.h.Ticks(5);
  EXPECT_TRUE(t.aiWrites.writes.empty());
  t.act->danHoi = nullptr;
  t.h.Ticks(2);
  EXPECT_TRUE(t.aiWrites.writes.empty());
  EXPECT_FLOAT_EQ(t.fade->KhoangCach, 60);
}

}  // namespace
