// The windowed game: a shell round the session (session/session.h) that
// opens the window, its renderer, sound and store, and turns SDL's events
// into control events. The browser build runs the same shell.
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
  // A touch screen the platform knows of before SDL sees its first touch (a
  // phone's browser), so the first screens already speak of touch.
  bool touchScreen = false;
  // The browser: the store's folder lives in memory and is copied to
  // IndexedDB whole, so the store journals in memory and this is called after
  // every write of the store or the preferences file.
  bool journalInMemory = false;
  std::function<void()> onFolderWritten;
  // The online boards' HTTP (libcurl on the desktop, fetch in the browser);
  // null: the game never goes online. Must outlive the session.
  session::HttpTransport* transport = nullptr;
};

// The game in a window in three steps, so that whoever owns the loop (a
// blocking loop on the desktop, the browser's frame callback) calls Frame.
class Window {
 public:
  explicit Window(PlayOptions options);
  ~Window();  // stops if still running
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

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
  // How far the present lies between the last two ticks (0..1), for a frame
  // drawn between them.
  double alpha() const;
  // The network is back (the browser's online event): the boards' queue goes out.
  void OnlineAgain();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Start, Frame until it says stop, Stop; returns the process exit status.
int RunWindowed(const PlayOptions& options);

}  // namespace sdlfront
