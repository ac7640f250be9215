// What the leaderboard screen asks of the online boards, which the front end
// provides (session/online.h) when it can reach a server: a board's top runs
// and this player's place, and the record's ghost to race. Unset in headless
// runs and wherever the game goes without the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct OnlineRow {
  int rank = 0;
  std::string name;
  double et = 0;      // the server's elapsed time, s
  long long run = 0;  // the run's id, for its ghost
};

struct OnlineBoard {
  enum class State { None, Loading, Loaded, Failed } state = State::None;
  std::string error;            // Failed: one line for the screen
  std::vector<OnlineRow> runs;  // best first
  std::optional<OnlineRow> me;  // this player's own place
};

class OnlineBoards {
 public:
  virtual ~OnlineBoards() = default;
  // Asks for the board of class `cls`, bike `bike` and distance `far`.
  virtual void LoadBoard(int cls, int bike, bool far) = 0;
  virtual const OnlineBoard& Board(int cls, int bike, bool far) const = 0;
  // RACE THE RECORD: fetches `run`'s ghost; once it is in, the next race of
  // that bike and distance rides it as the personal best's ghost rides.
  enum class Ghost { None, Loading, Ready, Failed };
  virtual void FetchGhost(long long run) = 0;
  virtual Ghost GhostState(long long run) const = 0;
  // One line about the last exchange with the server (empty: nothing to say).
  virtual std::string Status() const = 0;
  // The name the boards show for this player ("" until the server has given
  // one), and a new one asked for: how it went is RenameState(), the server's
  // refusal the Status() line.
  enum class Renaming { None, Sending, Done, Refused };
  virtual std::string Name() const { return {}; }
  virtual void Rename(std::string_view name) { (void)name; }
  virtual Renaming RenameState() const { return Renaming::None; }
  // The save backup carries the device the server knows this game by: lines
  // a backup reader takes as comments, and the device back from them.
  virtual std::string BackupLines() const { return {}; }
  virtual void RestoreFromBackup(std::string_view backup) { (void)backup; }
};

}  // namespace engine
