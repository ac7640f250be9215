// The start-up scene, the local advertising layer, the race scene's advert
// holder and the advert cycle against the real race controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "race/GameConTroller.h"
#include "scenes/RaceScene.h"
#include "scenes/StartupScene.h"
#include "scenes/scenes.h"
#include "startup/InterstitialAD.h"

namespace {

// Checks adverts in four settings, from the start-up scene and the bare advert layer up to a
// holder alone in a scene and the whole race. With AdGame, ticking the game also moves advert
// loading on; the layer's own tests call its Tick directly. The store outlives every scene load
// and carries the "ADcount" counter, while the holder is rebuilt with each scene and decides then
// whether to request an advert. An advert must therefore be requested, given time to load and only
// then shown.
struct AdGame {
  explicit AdGame(double delay = 0.1, bool fail = false) : adverts(delay, fail) {}
  void Seconds(double s) {
    // The small slack keeps rounding in the summed tick times from adding a tick.
    double end = game.time().unscaledTime() + s - 1e-9;
    while (game.time().unscaledTime() < end) game.Tick();
  }
  // The game is constructed from the store, log and adverts, so it must stay declared after them:
  // members are built in this order and destroyed in reverse.
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::LocalAdverts adverts;
  engine::Game game{store, log, adverts, 7};
};

TEST(startupScene, InitialisesAdvertsAndMovesToTheMenuAfterFourAndAHalfSeconds) {
  AdGame a;
  // A stand-alone menu scene is enough as the destination, and it must be registered before the
  // splash ends.
  a.game.RegisterScene("MenuGame", [](engine::Scene& s) { s.CreateObject("menu"); });
  a.game.RegisterScene(kStartupScene, BuildStartupScene);
  a.game.LoadScene(kStartupScene);
  EXPECT_TRUE(a.adverts.initialized());
  EXPECT_FALSE(a.adverts.appId().empty());
  a.Seconds(2.25);
  auto* bar = a.game.scene()->Find("loading_bar");
  ASSERT_NE(bar, nullptr);
  // 2.25 s of 4.5 s is half the bar; the tolerance of 0.02 equals 0.09 s.
  EXPECT_NEAR(bar->transform().localScale.x, 0.5f, 0.02f);
  a.Seconds(2.2);
  EXPECT_EQ(a.game.scene()->name(), kStartupScene) << "still on the splash at 4.45 s";
  a.Seconds(0.1);
  EXPECT_EQ(a.game.scene()->name(), "MenuGame");
  EXPECT_EQ(a.game.sceneLoads(), 2);
}

TEST(startupLocalAdverts, LoadsAfterItsDelayOfRealTimeOrFails) {
  struct Case {
    double delay;
    bool fail;
    int ticks;  // at 1/120 s
    // At 120 ticks a second, 0.5 s is exactly 60 ticks, so 59 fall just short. A delay of 0 still
    // needs one tick.
    bool loaded;
  } cases[] = {{0, false, 1, true},    {0.5, false, 59, false}, {0.5, false, 60, true},
               {0.5, true, 240, false}, {0, true, 1, false}};
  for (const Case& c : cases) {
    engine::LocalAdverts ads(c.delay, c.fail);
    auto ad = ads.CreateInterstitial("unit");
    ad->LoadAd({});
    EXPECT_FALSE(ad->IsLoaded()) << "loading happens in the background, not in the call";
    for (int i = 0; i < c.ticks; ++i) ads.Tick(1.0 / 120);
    EXPECT_EQ(ad->IsLoaded(), c.loaded) << c.delay << " " << c.fail << " " << c.ticks;
  }
}

TEST(startupLocalAdverts, ShowCoversTheGameUntilClosedThenRaisesClosedOnce) {
  engine::LocalAdverts ads(0);
  auto ad = ads.CreateInterstitial("race-unit");
  int closed = 0;
  ad->OnAdClosed = [&] { ++closed; };
  ad->Show();
  EXPECT_FALSE(ads.Showing()) << "nothing loaded yet";
  ad->LoadAd({});
  ads.Tick(0.01);
  ad->Show();
  EXPECT_TRUE(ads.Showing());
  EXPECT_EQ(ads.shownUnit(), "race-unit");
  EXPECT_FALSE(ads.shownText().empty());
  EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial is used up";
  // The loaded advert was spent by the first Show, so this call must not count as a second one.
  ad->Show();
  EXPECT_EQ(ads.shownCount(), 1);
  ads.CloseShown();
  ads.CloseShown();
  EXPECT_FALSE(ads.Showing());
  EXPECT_EQ(closed, 1);
}

TEST(startupLocalAdverts, DestroyingTheShownAdvertTakesItsOverlayAway) {
  engine::LocalAdverts ads(0);
  auto ad = ads.CreateInterstitial("u");
  int closed = 0;
  ad->OnAdClosed = [&] { ++closed; };
  ad->LoadAd({});
  ads.Tick(0.01);
  ad->Show();
  // Destroying is not closing: the overlay goes, but OnAdClosed stays unraised, and the later
  // CloseShown finds nothing to close.
  ad->Destroy();
  EXPECT_FALSE(ads.Showing());
  ads.CloseShown();
  EXPECT_EQ(closed, 0);
  ad.reset();  // the last handle going must leave the layer sound
  ads.Tick(0.01);
}

TEST(startupLocalAdverts, AnAdvertOutlivingTheLayerIsHarmless) {
  std::shared_ptr<engine::Interstitial> ad;
  {
    engine::LocalAdverts ads(0);
    ad = ads.CreateInterstitial("u");
    ad->LoadAd({});
    ads.Tick(0.01);
  }
  // The advert had finished loading when its layer went out of scope, yet these calls must do
  // nothing and it must no longer report itself as loaded.
  ad->Show();
  ad->Destroy();
  EXPECT_FALSE(ad->IsLoaded());
}

// The holder alone in a scene.
class startupAdvertHolder : public ::testing::Test {
 protected:
  // The counter is stored before the scene loads because the holder reads it while starting. Each
  // call loads the scene afresh, so use the returned reference only until the next call.
  InterstitialAD& Load(int adCount) {
    a.store.SetInt(Keys::ADcount, adCount);
    a.game.RegisterScene("hold", [this](engine::Scene& s) {
      holder = &s.CreateObject("ADinGame").AddComponent<InterstitialAD>();
      holder->adID = "race-unit";
    });
    a.game.LoadScene("hold");
    return *holder;
  }
  AdGame a{0.1};
  InterstitialAD* holder = nullptr;
};

TEST_F(startupAdvertHolder, RequestsOnlyWhenTheCounterHasRunOut) {
  struct Case {
    int adCount;
    bool requested;
  } cases[] = {{2, false}, {1, false}, {0, true}, {-3, true}};
  for (const Case& c : cases) {
    InterstitialAD& h = Load(c.adCount);
    EXPECT_EQ(h.interstitial != nullptr, c.requested) << c.adCount;
  }
}

TEST_F(startupAdvertHolder, ShowStoresFiveAndAClosedAdvertIsGoneForThisScene) {
  InterstitialAD& h = Load(0);
  h.ShowInterstitialAD();  // not loaded yet: nothing
  EXPECT_FALSE(a.adverts.Showing());
  EXPECT_EQ(a.store.GetInt(Keys::ADcount), 0);
  // Longer than the fixture's 0.1 s loading delay, so the advert requested on load is now ready.
  a.Seconds(0.15);
  h.ShowInterstitialAD();
  EXPECT_TRUE(a.adverts.Showing());
  EXPECT_EQ(a.store.GetInt(Keys::ADcount), 5);
  a.adverts.CloseShown();
  EXPECT_EQ(h.interstitial, nullptr);
  // With the counter back at 0, only the missing advert can keep the next call from showing one.
  a.store.SetInt(Keys::ADcount, 0);
  h.ShowInterstitialAD();
  EXPECT_FALSE(a.adverts.Showing());
  EXPECT_EQ(a.adverts.shownCount(), 1);
}

// Taps on the race result screen's restart control, real race controller.
TEST(startupAdvertCycle, FivePressesPassAfterAnAdvertAndTheSixthShowsTheNext) {
  struct Case {
    bool loads;
    std::vector<bool> shown;  // per press: did it show an advert
    std::vector<int> counter; // "ADcount" after the press
  } cases[] = {
      {true,
       {true, false, false, false, false, false, true, false},
       {5, 4, 3, 2, 1, 0, 5, 4}},
      // Nothing ever loads: every press leaves and the counter stays 0.
      {false, {false, false, false}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case gets an empty store, so no counter carries over. The 0.2 s delay fits within the
    // 0.5 s wait before each press.
    AdGame a(0.2, !c.loads);
    RegisterGameScenes(a.game);
    a.game.LoadScene("2k");
    for (size_t press = 0; press < c.shown.size(); ++press) {
      SCOPED_TRACE(testing::Message() << "press " << press + 1 << (c.loads ? "" : " no fill"));
      a.Seconds(0.5);  // the result screen, long enough for a requested advert to load
      int loadsBefore = a.game.sceneLoads();
      int shownBefore = a.adverts.shownCount();
      // Looked up again on each press, since a press without an advert loads the scene anew and
      // leaves earlier pointers stale.
      auto* gct = a.game.scene()->FindComponent<GameConTroller>();
      ASSERT_NE(gct, nullptr);
      gct->MenuUI->SetActive(true);  // the result overlay, as after a finish
      engine::GameObject* restart = a.game.scene()->Find("restart");
      ASSERT_NE(restart, nullptr);
      a.game.PressControl(*restart);
      a.game.ReleaseControl(*restart);
      a.game.Tick();
      bool shown = a.adverts.shownCount() > shownBefore;
      EXPECT_EQ(shown, c.shown[press]);
      // Press 1 shows an advert and stores 5; presses 2 to 6 count down to 0, and the scene loaded
      // by press 6 requests the advert that press 7 shows.
      EXPECT_EQ(a.store.GetInt(Keys::ADcount), c.counter[press]);
      EXPECT_EQ(a.game.sceneLoads() > loadsBefore, !shown) << "an advert keeps the result screen";
      // The scene stays loaded after an advert, so the overlay must be closed before the next
      // press can count down and leave.
      if (shown) a.adverts.CloseShown();
    }
  }
}

}  // namespace
