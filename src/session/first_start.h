// The first start of the game opens the how-to-play guide on the main menu,
// once; the front end's preferences remember that it was shown.
#pragma once

namespace engine {
class Game;
}

namespace session {

class Prefs;

class FirstStartGuide {
 public:
  static constexpr const char* kSeenKey = "guide_seen";
  explicit FirstStartGuide(Prefs& prefs);
  // Once a frame: opens the guide as soon as the main menu offers it.
  void Frame(engine::Game& game);
  bool pending() const { return pending_; }

 private:
  Prefs* prefs_;
  bool pending_;
};

}  // namespace session
