// A fresh game to play a recording in: a memory store of its own, the
// recording's seed, its adverts shown and closed where it says, its stored
// values and clock put back. The scene is the caller's to load, once its
// trace or its observers are in place.
#pragma once

#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/replay.h"
#include "engine/settings_store.h"
#include "session/recording_input.h"

namespace session {

struct PlaybackGame {
  // `replay` and `log` outlive the game; `registerScenes` gives it the scenes
  // the recording may name.
  PlaybackGame(const engine::Replay& replay, engine::Log& log, void (*registerScenes)(engine::Game&))
      : game(store, log, adverts, replay.seed), input(replay, &adverts), replay_(&replay) {
    registerScenes(game);
    engine::ReplayPlayer::Restore(replay, game);
  }
  PlaybackGame(const PlaybackGame&) = delete;
  PlaybackGame& operator=(const PlaybackGame&) = delete;

  // This build has the recording's scene.
  bool HasScene() const { return game.HasScene(replay_->scene); }
  void LoadScene() { game.LoadScene(replay_->scene); }

  engine::MemorySettingsStore store;
  engine::PlaybackAdverts adverts;
  engine::Game game;
  RecordingInput input;  // the recording's events, for the game's session

 private:
  const engine::Replay* replay_;
};

}  // namespace session
