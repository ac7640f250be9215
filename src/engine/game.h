// The running game: services that outlive scenes (store, log, random, clock,
// input, adverts), the scene registry, and the fixed-tick frame step.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adverts.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/input.h"
#include "engine/player_options.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

class SettingsStore;
class RangedSettingsStore;
struct KeyRule;
class Log;
class TraceSink;
class Gui;
class Recorder;
class OnlineBoards;

class Game {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  Game(SettingsStore& store, Log& log, Adverts& adverts, std::uint64_t seed = 1);
  ~Game();

  SettingsStore& store() const { return *store_; }
  // From now on the game reads the store through these rules (see
  // RangedSettingsStore); the table must outlive the game.
  void UseKeyRules(std::span<const KeyRule> rules);
  Log& log() const { return *log_; }
  Adverts& adverts() const { return *adverts_; }
  Random& random() { return random_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  NumberFormat& numberFormat() { return numberFormat_; }
  TraceSink* trace() const { return trace_; }
  // The player's display and layout choices (see engine/player_options.h).
  PlayerOptions& playerOptions() { return playerOptions_; }
  const PlayerOptions& playerOptions() const { return playerOptions_; }
  // Pixels per CSS px of the screen the front end draws on (the layout's
  // physical size, see engine/ui.h); 1 when no front end said.
  void SetScreenDensity(float density) { screenDensity_ = density > 0 ? density : 1; }
  float screenDensity() const { return screenDensity_; }
  // Set by a front end that keeps files; the settings screen calls it.
  void SetSaveBackup(SaveBackupAction action) { saveBackup_ = std::move(action); }
  const SaveBackupAction& saveBackup() const { return saveBackup_; }
  // The online boards, where the front end reaches a server; null otherwise.
  void SetOnlineBoards(OnlineBoards* boards) { onlineBoards_ = boards; }
  OnlineBoards* onlineBoards() const { return onlineBoards_; }
  // One-shots started lately, for the synthesiser (see engine/audio.h).
  PlayedSounds& playedSounds() { return playedSounds_; }
  void SetTrace(TraceSink* sink) { trace_ = sink; }
  // The seed the game was made with.
  std::uint64_t seed() const { return seed_; }
  // Records scene loads, control events queued from outside a tick and key
  // changes (null: none). The recorder must outlive the game or be detached.
  void SetRecorder(Recorder* recorder);

  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Replaces the current scene at the end of the frame (at once when no frame
  // is running). An unknown name is logged and ignored.
  void LoadScene(std::string_view name);
  Scene* scene() const { return scene_.get(); }
  // Name of the scene most recently loaded, and how many loads happened.
  int sceneLoads() const { return loads_; }

  // Control events from the front end or the driver, applied at the start of
  // the next tick to the object's Button / Toggle / Slider.
  void PressControl(GameObject& control);
  void ReleaseControl(GameObject& control);
  void SetSlider(GameObject& control, float value);

  // One fixed tick; see game.cpp for the frame order.
  void Tick();
  // Draws the immediate-mode overlay of the current scene.
  void DrawGui(Gui& gui) {
    if (scene_) scene_->DrawGui(gui);
  }
  // The front end's word that the application goes to the background (true)
  // or comes back (false): the scene hears it at once (OnAppBackground), then
  // the store is written. Repeating the current state does nothing.
  void SetBackground(bool background);
  bool inBackground() const { return background_; }
  // The application closes: the scene hears it once (OnAppQuit), then the
  // store is written. Shutdown does this first if nobody did.
  void Quit();
  // Whether the application can close itself (a desktop window can, a
  // browser page cannot): set by the front end before the first scene loads.
  void SetCanQuit(bool can) { canQuit_ = can; }
  bool canQuit() const { return canQuit_; }
  // The front end can lower its canvas's resolution (the browser): the
  // settings screen then offers QUALITY (PlayerOptions::quality).
  void SetQualityChoice(bool offered) { qualityChoice_ = offered; }
  bool qualityChoice() const { return qualityChoice_; }
  // A control asked the application to close (the desktop quit question);
  // the front end that can close polls it.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Quits, drops the scene and flushes the store (also done at every tick
  // end and scene load).
  void Shutdown();

 private:
  enum class EventKind { Press, Release, Set };
  struct ControlEvent {
    EventKind kind;
    GameObject* object;
    float value;
  };
  void ApplyEvents();
  void DoLoad(const std::string& name);

  SettingsStore* rawStore_;
  std::unique_ptr<RangedSettingsStore> rangedStore_;

  SettingsStore* store_;
  Log* log_;
  Adverts* adverts_;
  TraceSink* trace_ = nullptr;
  Recorder* recorder_ = nullptr;
  std::uint64_t seed_;
  Random random_;
  Time time_;
  Input input_;
  NumberFormat numberFormat_;
  PlayedSounds playedSounds_;
  PlayerOptions playerOptions_;
  float screenDensity_ = 1;
  SaveBackupAction saveBackup_;
  OnlineBoards* onlineBoards_ = nullptr;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::unique_ptr<Scene> scene_;
  std::string pendingLoad_;
  bool hasPendingLoad_ = false;
  bool inTick_ = false;
  bool advertShowing_ = false;  // as the recorder last saw it
  bool inLoad_ = false;
  bool background_ = false;
  bool quit_ = false;
  bool quitRequested_ = false;
  bool canQuit_ = false;
  bool qualityChoice_ = false;
  int loads_ = 0;
  std::vector<ControlEvent> events_;
};

}  // namespace engine
