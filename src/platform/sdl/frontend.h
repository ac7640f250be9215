// The windowed game: window, fixed-tick loop, input, sound, store path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Game;
}

namespace session {
class HttpTransport;
class Online;
}  // namespace session

namespace sdlfront {

struct PlayOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool mute = false;
  std::string storePath;          // empty: settings.db in SDL's per-user preference folder
  std::uint64_t seed = 0;         // 0: a fresh seed each start
  bool seedGiven = false;
  long long frames = -1;          // stop after this many frames (smoke tests); < 0: until closed
  bool overlay = false;           // start with the overlay shown
  // The browser: the store's folder lives in memory and is copied to
  // IndexedDB whole, so the store journals in memory and this is called after
  // every write of the store or the preferences file.
  bool journalInMemory = false;
  std::function<void()> onFolderWritten;
  // The online boards' HTTP (libcurl on the desktop, fetch in the browser);
  // null: the game never goes online. Must outlive the session.
  session::HttpTransport* transport = nullptr;
};

// One session of the game in three steps, so that whoever owns the loop (a
// blocking loop on the desktop, the browser's frame callback) calls Frame.
class Session {
 public:
  explicit Session(PlayOptions options);
  ~Session();  // stops if still running
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the window, sound and store and loads the start-up scene. 0, or
  // the exit status after a message on stderr (everything opened is closed).
  int Start();
  // Events, the ticks that are due, one draw. False once the session should
  // stop (window closed, --frames reached, no scene left); then call Stop.
  bool Frame();
  // Closes everything; returns the exit status. Later calls do nothing.
  int Stop();
  // What losing the window's focus does: write the store back, pause a race.
  void FocusLost();
  // The running game (null before Start and after Stop), for the page's checks.
  engine::Game* game();
  // The network is back (the browser's online event): the boards' queue goes out.
  void OnlineAgain();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Start, Frame until it says stop, Stop; returns the process exit status.
int RunWindowed(const PlayOptions& options);

}  // namespace sdlfront
