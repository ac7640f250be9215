// What a player keeps around the game, beside the store and outside its keys:
// the preferences (units, handedness, the ghost, sound, the guide seen), the
// personal bests and their ghosts, the recordings of the races played and the
// settings screen's backup, and the online boards' device and queue. The
// window and the browser keep one; the headless commands keep none.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/player_options.h"
#include "session/bests.h"
#include "session/first_start.h"
#include "session/online.h"
#include "session/prefs.h"
#include "session/race_bests.h"
#include "session/replay_keeper.h"
#include "sound/setting.h"

namespace engine {
class Game;
class Log;
}  // namespace engine

namespace session {

class Session;

class PlayerSession {
 public:
  // `storePath` empty: everything lives in memory only. `onFolderWritten`
  // runs after every write into the store's folder (the browser copies it).
  // `transport`: the boards' HTTP, polled once a frame; null: never online.
  PlayerSession(const std::string& storePath, engine::Log& log,
                std::function<void()> onFolderWritten = {}, HttpTransport* transport = nullptr);
  PlayerSession(const PlayerSession&) = delete;
  PlayerSession& operator=(const PlayerSession&) = delete;

  // A game made on the store joins: its recorder, its backup action and the
  // player's options, and the bests watch `steps`' ticks.
  void Attach(engine::Game& game, Session& steps);
  // Once a frame, after its ticks: the guide on the first start, the sound
  // setting and the player's options as the screens left them, the boards'
  // answers (what waits goes out after each race).
  void Frame(engine::Game& game, double realSeconds);
  // No frame may follow (a lost focus, a hidden tab, the end): a sound change
  // still settling and the preferences go to their file now.
  void WriteBack();
  // After a frame's draw: the preferences, if a write is due.
  void SaveIfDue();
  // The network is back (the browser's online event): what waits goes out.
  void BackOnline();

  const sound::SoundSetting& sound() const { return sound_; }
  Prefs& prefs() { return prefs_; }
  const FirstStartGuide& guide() const { return guide_; }
  Online& online() { return online_; }

  // The front end's preferences file, beside the store.
  static std::string PrefsPathBeside(const std::string& storePath);

 private:
  void KeepSound();
  void KeepOptions();

  std::string storePath_;
  engine::Log& log_;
  std::function<void()> onFolderWritten_;
  Prefs prefs_;
  sound::SoundSetting sound_;
  FirstStartGuide guide_;
  ReplayKeeper replays_;  // records every race; outlives the game
  Bests bests_;           // personal bests and their ghosts; outlive the game
  RaceBests raceBests_;
  Online online_;  // sends only with ONLINE on
  engine::Game* game_ = nullptr;
  int seenLoads_ = -1;  // a scene change sends what waits (after each race)
  engine::PlayerOptions keptOptions_;  // as the preferences have them
  double realTime_ = 0;
  double soundChangedAt_ = -1;  // real seconds; the preferences get it once it settles
};

}  // namespace session
