// A played scene kept as its inputs: what the game held when the scene loaded
// (stored values, random generator, clock, number format, keys) and every
// control event with the tick it landed in. Played back headless, a recording
// reproduces the scene bit for bit. The file is text, one item a line, numbers
// that must come back exact as their bit patterns, and a CRC-32 of everything
// before it on the last line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adverts.h"
#include "engine/player_options.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "engine/time.h"

namespace engine {

class Game;
class GameObject;

struct ReplayEvent {
  // AdvertShown: in that tick a control met a loaded advert and showed it;
  // AdvertClosed: the player closed it before that tick.
  enum class Kind : std::uint8_t { Press, Release, Set, KeyDown, KeyUp, AdvertShown, AdvertClosed };
  std::int64_t tick = 1;     // ticks after the scene load; 1 is the scene's first tick
  Kind kind = Kind::Press;
  std::int32_t object = -1;  // place in the scene's object list when queued; -1 for keys, adverts
  std::string control;       // that object's name, checked on playback; empty for keys
  float value = 0;           // Set only

  bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
  static constexpr int kFormatVersion = 1;

  // What the game itself can write, and so all the reader takes: a scene run
  // of ten hours at 1/120 s (the recorder ends a recording there), a session
  // clock of three years, a million control events, a hundred thousand stored
  // values, 32 MiB. Past any of them a file is refused, naming the line.
  static constexpr std::int64_t kMaxTicks = 4'320'000;
  static constexpr double kMaxClockSeconds = 1e8;
  static constexpr long long kMaxClockFrames = 100'000'000'000;  // kMaxClockSeconds at 1 ms
  static constexpr std::size_t kMaxEvents = 1'000'000;
  static constexpr std::size_t kMaxStoreValues = 100'000;
  static constexpr std::size_t kMaxBytes = 32u << 20;
  // The tick lengths a recording may have: the game's 1/120 s and whatever
  // `dragbike run --tick` accepts.
  static constexpr double kMinTick = 0.001, kMaxTick = 0.1;

  std::uint64_t seed = 0;  // the seed the session started from (reported, not used)
  Random::State random;    // the generator as the scene load found it
  double tick = Time::kDefaultTick;
  Time::State clock;       // the clock as the scene load found it
  char decimalSeparator = '.';
  bool spaceHeld = false;
  PlayerOptions options;  // units, handedness, ghost (a recording without them: the defaults)
  std::string scene;
  std::vector<StoredValue> store;   // every stored value, sorted by key
  std::vector<ReplayEvent> events;  // in the order they were queued
  std::int64_t ticks = 0;           // ticks the scene ran before it was left or the run ended
};

// The CRC-32 (zlib's) the last line holds, of every byte before that line.
std::uint32_t ReplayChecksum(std::string_view bytes);

// The file's bytes. False when a name cannot be written (a line break in it).
bool EncodeReplay(const Replay& replay, std::string& bytes, std::string& error);
// False with one line naming what is wrong: not a recording, another format
// version, a damaged file (checksum), or the first malformed line.
bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error);
// Writes through a temporary file and a rename, so a reader never sees half a
// file; refuses a recording the reader would refuse (past the limits above).
bool SaveReplay(const std::string& path, const Replay& replay, std::string& error);
// A plain file of at most Replay::kMaxBytes, decoded; anything else is refused
// with one line ("cannot read 'PATH': it is a folder").
bool LoadReplay(const std::string& path, Replay& out, std::string& error);

// Records every load of one scene (or of all scenes) as it is played. The
// game tells it of loads, of control events queued from outside a tick (a
// front end, a script, a bot) and of key changes; see Game::SetRecorder.
class Recorder {
 public:
  explicit Recorder(std::string scene = {});  // empty: every scene

  // Called with each finished recording: when its scene is replaced, at
  // Finish and at the game's shutdown.
  std::function<void(const Replay&)> onFinished;

  bool recording() const { return active_; }
  void Finish(Game& game);

  // --- told by the Game ------------------------------------------------------
  void SceneLoading(Game& game, std::string_view name);  // before the build
  void ControlQueued(Game& game, ReplayEvent::Kind kind, const GameObject& control, float value);
  void KeyChanged(Game& game, bool down);
  void AdvertShown(Game& game);   // at the end of the tick that showed it
  void AdvertClosed(Game& game);  // before the tick that follows the close

 private:
  std::int64_t NextTick(Game& game) const;
  void Add(ReplayEvent e);

  std::string filter_;
  bool active_ = false;
  // Ticks the recording holds once it reached Replay::kMaxEvents; -1 while it has room.
  std::int64_t cutAt_ = -1;
  Replay current_;
};

// The adverts of a played-back game: an advert is loaded exactly in the ticks
// the recording says a control met one, and closes where the player closed it.
class PlaybackAdverts : public Adverts {
 public:
  PlaybackAdverts();
  void Initialize(std::string_view) override {}
  std::shared_ptr<Interstitial> CreateInterstitial(std::string_view) override;
  void Tick(double) override {}
  bool Showing() const override;
  void CloseShown() override;

  struct State;  // shared with the adverts handed out, which may outlive this

 private:
  friend class ReplayPlayer;
  std::shared_ptr<State> state_;
};

// Feeds a recording back into a game, one tick at a time.
class ReplayPlayer {
 public:
  // `adverts`: the game's, when the recording may hold adverts; without them
  // a control that met an advert in the recording leaves at once.
  explicit ReplayPlayer(const Replay& replay, PlaybackAdverts* adverts = nullptr)
      : replay_(&replay), adverts_(adverts) {}

  // Puts a fresh game (a new game on an empty store) in the recorded starting
  // state. Load replay.scene right after.
  static void Restore(const Replay& replay, Game& game);

  // Queues the events of the coming tick. False, with the reason, when the
  // scene no longer matches the recording (another build of the game).
  bool Before(Game& game, std::string& error);
  bool Done() const { return next_ >= replay_->events.size(); }

 private:
  const Replay* replay_;
  PlaybackAdverts* adverts_;
  std::size_t next_ = 0;
};

}  // namespace engine
