// The session's side of the personal bests: each race scene gets its best
// (the slip panel's card, the ghost's track) when it loads, and a run that
// beats it becomes the new best, its recording kept once the race is left.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "session/bests.h"
#include "session/session.h"
#include "presentation/GhostRider.h"

namespace engine {
class Game;
struct Replay;
class SettingsStore;
}  // namespace engine
class TimeSlip;

namespace session {

class RaceBests final : public Observer {
 public:
  explicit RaceBests(Bests& bests) : bests_(&bests) {}

  // After every tick: a race scene that just loaded is handed its best; a run
  // whose finish was just measured is judged.
  void AfterTick(engine::Game& game) override;
  // Every recording the game's recorder finishes: a new best's own race.
  void Recorded(const engine::Replay& replay);

  // The best being raced for, by the store's bike and distance.
  static BestKey KeyOf(const engine::SettingsStore& store);

  // Told of each new best once its recording is in (the online boards' queue).
  void SetOnNewBest(std::function<void(const BestKey&, double et, const engine::Replay&)> fn) {
    onNewBest_ = std::move(fn);
  }
  // The next race of `key` rides `track` (the record's ghost) instead of the
  // personal best's, as the personal best's rides.
  void RideNext(const BestKey& key, GhostTrack track);

 private:
  // The ghost of `key`'s best, played back once and kept; null when it has
  // none (a recording that no longer plays back is dropped on the way).
  const GhostTrack* TrackOf(const BestKey& key);

  Bests* bests_;
  int seenLoads_ = -1;
  TimeSlip* slip_ = nullptr;  // this race scene's; null elsewhere
  BestKey key_;
  bool judged_ = false;
  std::optional<BestKey> waiting_;  // a new best waiting for its recording
  std::map<BestKey, GhostTrack> tracks_;
  std::optional<std::pair<BestKey, GhostTrack>> next_;
  std::function<void(const BestKey&, double, const engine::Replay&)> onNewBest_;
};

}  // namespace session
