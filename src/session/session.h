// The one place that steps a game. Input sources queue each tick's control
// events (a script, a recording, the bot, best play; the window's and the
// browser's events arrive through the same control queue), the game takes its
// tick, and observers watch what it did (bests and their ghosts, sound, the
// pictures' effects). The window, the browser and every headless command are
// shells around it: they say which sources and observers, and for how long.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "session/tick_clock.h"

namespace engine {
class Game;
}

namespace session {

// Feeds the game: called right before every tick.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Queues the coming tick's events; false stops the session (a recording
  // that no longer fits the scene).
  virtual bool Before(engine::Game& game) = 0;
  // Nothing more will come (a script or a recording played to its end).
  virtual bool Done() const { return true; }
};

// Watches the game: called right after every tick.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void AfterTick(engine::Game& game) = 0;
};

// A source or an observer made of a function, for the small ones.
class InputFunction final : public InputSource {
 public:
  explicit InputFunction(std::function<bool(engine::Game&)> before) : before_(std::move(before)) {}
  bool Before(engine::Game& game) override { return before_(game); }

 private:
  std::function<bool(engine::Game&)> before_;
};
class ObserverFunction final : public Observer {
 public:
  explicit ObserverFunction(std::function<void(engine::Game&)> after) : after_(std::move(after)) {}
  void AfterTick(engine::Game& game) override { after_(game); }

 private:
  std::function<void(engine::Game&)> after_;
};

class Session {
 public:
  // Front ends run at most this many ticks before a draw: a longer stall
  // slows the game down for a moment instead of racing to catch up.
  static constexpr int kMaxTicksPerFrame = 8;

  explicit Session(engine::Game& game);

  // Sources are asked in the order added (a script's events before the
  // bot's), observers told in the order added. Each outlives the session or
  // is removed first.
  void AddInput(InputSource& source) { inputs_.push_back(&source); }
  void AddObserver(Observer& observer) { observers_.push_back(&observer); }
  void RemoveObserver(Observer& observer);

  // One tick: every source, the game's tick, every observer. False (and no
  // tick) when a source stopped the session.
  bool Step();
  // Steps while `more` says so (asked before every tick) and no source
  // stopped it; the ticks run.
  long long RunWhile(const std::function<bool(engine::Game&)>& more);
  // A front end's frame of `realSeconds`: the ticks that fell due, as many as
  // its clock allows; how many ran.
  int Advance(double realSeconds);
  // How far the present lies between the last two ticks (0..1): a front end
  // draws its frame that far from the last tick towards the next.
  double alpha() const { return clock_.alpha(); }

  // Every source has nothing more to give.
  bool inputsDone() const;
  bool stopped() const { return stopped_; }
  long long ticks() const { return ticks_; }
  engine::Game& game() { return *game_; }

 private:
  engine::Game* game_;
  std::vector<InputSource*> inputs_;
  std::vector<Observer*> observers_;
  TickClock clock_;
  long long ticks_ = 0;
  bool stopped_ = false;
};

}  // namespace session
