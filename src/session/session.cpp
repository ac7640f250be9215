/*
 * Drives a game through Step, which both RunWhile and Advance call, so sources, tick and observers
 * keep one order however the session is run. Once a source refuses, stopped_ stays set and every
 * later Step returns false.
 */
#include "session/session.h"

#include <algorithm>

#include "engine/game.h"

namespace session {

Session::Session(engine::Game& game)
    : game_(&game), clock_(game.time().tick(), kMaxTicksPerFrame) {
  inputs_.reserve(4);
  observers_.reserve(8);
}

void Session::RemoveObserver(Observer& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer),
                   observers_.end());
}

bool Session::Step() {
  if (stopped_) return false;
  // Sources asked before the one that refuses have already been called for this tick.
  for (InputSource* in : inputs_)
    if (!in->Before(*game_)) {
      stopped_ = true;
      return false;
    }
  game_->Tick();
  ++ticks_;
  for (Observer* o : observers_) o->AfterTick(*game_);
  return true;
}

long long Session::RunWhile(const std::function<bool(engine::Game&)>& more) {
  const long long before = ticks_;
  while (more(*game_) && Step()) {
  }
  return ticks_ - before;
}

int Session::Advance(double realSeconds) {
  // The tick length is read again each frame, so a change in the game's time reaches the clock.
  clock_.SetTick(game_->time().tick());
  int ran = 0;
  for (int n = clock_.Advance(realSeconds); n > 0; --n, ++ran)
    if (!Step()) break;
  return ran;
}

bool Session::inputsDone() const {
  return std::all_of(inputs_.begin(), inputs_.end(),
                     [](const InputSource* in) { return in->Done(); });
}

}  // namespace session
