// Seeded random play of every screen from a fresh install: presses, releases,
// taps and slider moves on whatever is on screen, races ridden by the bot,
// every invariant checked after every frame.
#include "monkey.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/local_adverts.h"
#include "engine/log.h"
#include "scenes/scenes.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr long long kFramesPerShard = 50'000;  // four shards: 200,000 frames under the sanitizers
#else
// Four shards make 50,000 frames in a plain build.
constexpr long long kFramesPerShard = 12'500;
#endif
// Caps one session, after which play restarts from an empty store. A plain 12,500-frame shard fits
// in one session; a sanitizer shard takes two, or twenty when LongRun() multiplies it by 10.
constexpr long long kFramesPerSession = 25'000;

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomPlayKeepsEveryInvariant) {
  const long long frames = kFramesPerShard * (torture::LongRun() ? 10 : 1);
  long long done = 0, actions = 0;
  int sessions = 0, races = 0, results = 0, switches = 0;
  while (done < frames) {
    // Shard 2 starts at seed 2001, then 2002; shards share no seed while each stays within 1000
    // sessions.
    const std::uint64_t seed = static_cast<std::uint64_t>(GetParam()) * 1000 + sessions + 1;
    engine::MemorySettingsStore store;
    engine::CaptureLog log;
    engine::LocalAdverts adverts(0.1);
    engine::Game game(store, log, adverts, seed);
    RegisterGameScenes(game);
    game.LoadScene(kStartupScene);
    // Monkey and checker keep references to the game, so they are declared after it and destroyed
    // first.
    torture::Monkey monkey(game, seed);
    torture::Invariants check(game, store);
    const long long n = std::min(kFramesPerSession, frames - done);
    // Stops at the first frame that breaks an invariant, so later frames don't bury the cause.
    for (long long f = 0; f < n && check.ok(); ++f) {
      monkey.Before();
      game.Tick();
      check.AfterTick();
    }
    for (const std::string& failure : check.failures())
      ADD_FAILURE() << "seed " << seed << ": " << failure;
    // ADD_FAILURE doesn't end the test, so leave here. Past this point all n frames ran, which
    // makes adding n to done exact.
    if (!check.ok()) return;
    done += n;
    actions += monkey.actions();
    races += check.races();
    results += check.results();
    switches += check.screenSwitches();
    ++sessions;
  }
  EXPECT_GT(races, 0) << "the monkey never reached a race";
  // Compares totals across sessions: two sessions need at least 11 switches, however they are
  // split.
  EXPECT_GT(switches, sessions * 5) << "the monkey hardly moved between screens";
  torture::Summary("monkey shard " + std::to_string(GetParam()) + ": " + std::to_string(done) +
                   " frames in " + std::to_string(sessions) + " sessions, " +
                   std::to_string(actions) + " random inputs, " + std::to_string(switches) +
                   " menu screen switches, " + std::to_string(races) + " races (" +
                   std::to_string(results) + " results), every invariant held");
}

INSTANTIATE_TEST_SUITE_P(Shards, Monkey, ::testing::Values(1, 2, 3, 4));

}  // namespace
