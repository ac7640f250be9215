#include "session/player_session.h"

#include <filesystem>
#include <utility>

#include "engine/game.h"
#include "engine/log.h"
#include "session/player_prefs.h"
#include "session/save_backup_action.h"
#include "session/session.h"
#include "session/store_paths.h"

namespace session {
namespace {

// The sound setting in the preferences.
constexpr const char* kPrefSound = "sound";    // 1 on, 0 off
constexpr const char* kPrefVolume = "volume";  // 0..1

}  // namespace

std::string PlayerSession::PrefsPathBeside(const std::string& storePath) {
  if (storePath.empty()) return {};
  return (std::filesystem::path(storePath).parent_path() / "frontend.cfg").string();
}

PlayerSession::PlayerSession(const std::string& storePath, engine::Log& log,
                             std::function<void()> onFolderWritten, HttpTransport* transport)
    : storePath_(storePath),
      log_(log),
      onFolderWritten_(std::move(onFolderWritten)),
      prefs_(PrefsPathBeside(storePath), &log),
      guide_(prefs_),
      replays_(ReplayKeeper::FolderBeside(storePath)),
      bests_(Bests::FolderBeside(storePath), &log),
      raceBests_(bests_),
      online_(storePath.empty() ? std::string()
                                : std::filesystem::path(storePath).parent_path().string(),
              transport) {
  if (onFolderWritten_) prefs_.SetOnSaved(onFolderWritten_);
  sound_ = sound::SoundSetting(prefs_.GetInt(kPrefSound, 1) != 0,
                               prefs_.GetFloat(kPrefVolume, 1.0f));
  if (onFolderWritten_) bests_.SetOnSaved(onFolderWritten_);
  if (replays_.active()) {
    // A new best keeps its own copy of its race's recording.
    engine::Recorder& recorder = replays_.recorder();
    recorder.onFinished = [keep = recorder.onFinished, best = &raceBests_](
                              const engine::Replay& r) {
      keep(r);
      best->Recorded(r);
    };
  }
  // The device and the unsent bests live in the per-user folder too.
  if (onFolderWritten_) online_.SetOnSaved(onFolderWritten_);
  raceBests_.SetOnNewBest([this](const BestKey& key, double et, const engine::Replay& r) {
    OfferSoloBest(online_, key, et, r, realTime_);
  });
  online_.SetOnGhost([this](long long, const std::string& bytes) {
    RideRecordNext(raceBests_, bytes, log_);
  });
}

void PlayerSession::Attach(engine::Game& game, Session& steps) {
  game_ = &game;
  keptOptions_ = ReadPlayerOptions(prefs_);
  game.playerOptions() = keptOptions_;
  if (!storePath_.empty())
    game.SetSaveBackup(MakeSaveBackupAction(
        game, (std::filesystem::path(storePath_).parent_path() / kBackupFileName).string(),
        onFolderWritten_));
  if (replays_.active()) game.SetRecorder(&replays_.recorder());
  steps.AddObserver(raceBests_);
  game.SetOnlineBoards(&online_);
  online_.SetEnabled(keptOptions_.online, realTime_);  // sends what waits from before
}

void PlayerSession::Frame(engine::Game& game, double realSeconds) {
  guide_.Frame(game);
  realTime_ += realSeconds;
  if (sound_.Sync(game)) {
    // A switch is written at once (the page may go any moment); a slider
    // being dragged changes every frame: write it down once it rests.
    if (sound_.on() != (prefs_.GetInt(kPrefSound, 1) != 0))
      KeepSound();
    else
      soundChangedAt_ = realTime_;
  }
  if (soundChangedAt_ >= 0 && realTime_ - soundChangedAt_ > 0.5) KeepSound();
  KeepOptions();
  if (game.sceneLoads() != seenLoads_) {
    seenLoads_ = game.sceneLoads();
    online_.Flush(realTime_);
  }
  online_.Frame(realTime_);
}

void PlayerSession::KeepSound() {
  prefs_.SetInt(kPrefSound, sound_.on() ? 1 : 0);
  prefs_.SetFloat(kPrefVolume, sound_.volume());
  soundChangedAt_ = -1;
}

// The settings screen changed the player's choices: into the preferences
// (written at the end of the frame, like a sound switch).
void PlayerSession::KeepOptions() {
  if (!game_ || game_->playerOptions() == keptOptions_) return;
  keptOptions_ = game_->playerOptions();
  WritePlayerOptions(prefs_, keptOptions_);
  online_.SetEnabled(keptOptions_.online, realTime_);
}

void PlayerSession::WriteBack() {
  if (soundChangedAt_ >= 0) KeepSound();
  KeepOptions();
  prefs_.Save();
}

void PlayerSession::SaveIfDue() {
  if (prefs_.saveDue()) prefs_.Save();
}

void PlayerSession::BackOnline() { online_.BackOnline(realTime_); }

}  // namespace session
