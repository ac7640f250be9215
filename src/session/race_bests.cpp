/*
 * Follows each race scene from load to result. On the first tick after a load, AfterTick looks up
 * the best for the store's bike and distance and hands out its card and ghost; later ticks poll
 * the slip until RaceEt gives a time, and judge the run once. A new best is stored at once, while
 * waiting_ holds its key until Recorded brings the recording. That has to happen before the first
 * tick of the next scene, which clears waiting_.
 */
#include "session/race_bests.h"

#include <cmath>
#include <string>

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "presentation/TimeSlipPanel.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"
#include "session/ghost_run.h"

namespace session {

// The class decides which store key holds the chosen bike; a class without such a key gives bike
// 0.
BestKey RaceBests::KeyOf(const engine::SettingsStore& store) {
  BestKey key;
  key.bikeClass = static_cast<int>(store.GetInt(Keys::HePlayer));
  const char* bike = Keys::XeDangChonOf(key.bikeClass);
  key.bike = bike ? static_cast<int>(store.GetInt(bike)) : 0;
  key.far = store.GetInt(Keys::DuongChay) == 1;
  return key;
}

const GhostTrack* RaceBests::TrackOf(const BestKey& key) {
  if (auto it = tracks_.find(key); it != tracks_.end()) return &it->second;
  const Best* best = bests_->Find(key);
  if (!best || best->replay.empty()) return nullptr;
  engine::Replay replay;
  GhostRun run;
  std::string why;
  if (!bests_->LoadReplay(key, replay, why) || !ReplayGhost(replay, run, why)) {
    bests_->DropReplay(key, why);
    return nullptr;
  }
  // Played back it must be the run it is the best for, or it would race wrong.
  const std::optional<double> et = RaceEt(run.slip, run.far);
  if (run.far != key.far || !et || std::fabs(*et - best->et) > 1e-9) {
    bests_->DropReplay(key, "played back on this build it is another run");
    return nullptr;
  }
  // Map entries stay where they are as others are added, so the returned pointer holds until
  // AfterTick erases this key.
  return &tracks_.emplace(key, std::move(run.track)).first->second;
}

void RaceBests::AfterTick(engine::Game& game) {
  engine::Scene* scene = game.scene();
  if (!scene) return;
  if (game.sceneLoads() != seenLoads_) {
    seenLoads_ = game.sceneLoads();
    judged_ = false;
    // The scene left has handed in its recording by now, if it had one.
    waiting_.reset();
    slip_ = scene->FindComponent<TimeSlip>();
    if (!slip_) return;
    // A launch practice makes no best and rides no ghost.
    if (game.store().GetInt(Keys::SingleMode) == GameConTroller::kLaunchPractice) {
      // With slip_ null, the later ticks of this scene return before judging.
      slip_ = nullptr;
      return;
    }
    key_ = KeyOf(game.store());
    const Best* best = bests_->Find(key_);
    if (auto* panel = scene->FindComponent<TimeSlipPanel>())
      panel->SetBest(best ? std::optional<SlipCard>(best->slip) : std::nullopt);
    // A track queued for another key stays queued for a later race. A matching one rides even with
    // the ghost option off.
    if (next_ && next_->first == key_) {
      RideGhost(*scene, std::move(next_->second));
      next_.reset();
    } else if (best && game.playerOptions().ghost) {
      if (const GhostTrack* track = TrackOf(key_)) RideGhost(*scene, *track);
    }
  }
  if (!slip_ || judged_) return;
  const SlipCard& run = slip_->player();
  const std::optional<double> et = RaceEt(run, slip_->far());
  // No time yet: judged_ is still false, so the next tick asks again.
  if (!et) return;
  judged_ = true;
  const Best* best = bests_->Find(key_);
  if (!IsNewBest(run, slip_->far(), best ? &best->slip : nullptr)) return;
  bests_->Record(key_, run, *et);
  // The cached ghost belongs to the beaten run; left here, TrackOf would keep returning it.
  tracks_.erase(key_);
  waiting_ = key_;
}

void RaceBests::Recorded(const engine::Replay& replay) {
  // A recording of another scene leaves waiting_ as it is.
  if (!waiting_ || replay.scene != "2k") return;
  bests_->AttachReplay(*waiting_, replay);
  if (const Best* best = bests_->Find(*waiting_); best && onNewBest_)
    onNewBest_(*waiting_, best->et, replay);
  waiting_.reset();
}

// Replaces a track still waiting from an earlier call.
void RaceBests::RideNext(const BestKey& key, GhostTrack track) { next_.emplace(key, std::move(track)); }

}  // namespace session
