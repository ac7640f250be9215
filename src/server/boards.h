// Devices, runs and boards over one database connection (SQLite or
// PostgreSQL, the same tables). Every call is one transaction, so a server
// killed at any point leaves either the whole submission or none of it; the
// server process keeps nothing between requests, so any number of them can
// share one database.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/sql.h"
#include "server/verifier.h"

namespace server {

// The board's best possible elapsed time for a run (its bike, distance, tools
// and countdown), when known.
using BestPossible = std::function<std::optional<double>(const Verdict&)>;
// Quicker than the best possible by half a thousandth or more: such a run is
// held for review, never ranked. Compared at the thousandth the slip shows:
// the same run let go a tick apart measures ETs 1e-15 s apart, and an input
// the search does not try (a shift tapped within one tick) gains a fraction
// of a thousandth.
bool QuickerThanPossible(const Verdict& v, const BestPossible& bound);

struct BoardKey {
  int sim = 0, playerClass = 0, bike = 0;
  bool far = false;
};

struct Device {
  std::int64_t id = 0;
  std::string name;
};

struct Entry {
  std::int64_t rank = 0;
  std::string name;
  double et = 0;
  std::int64_t run = 0;
};

struct RunInfo {
  std::int64_t run = 0, device = 0;
  BoardKey board;
  double et = 0;
  int status = 0;  // Status below
  std::optional<std::int64_t> rank;
  std::string name;
};

struct Submitted {
  enum class Outcome { New, Again, Held, Taken } outcome = Outcome::New;
  RunInfo run;
};

// A run's standing: ranked (or kept behind its device's quicker run), held
// for review, hidden by the admin, or dropped when the rules moved on and it
// no longer races to a finish.
enum Status : int { kRanked = 0, kHeld = 1, kHidden = 2, kDropped = 3 };

struct ReviewItem {
  std::string why;
  std::int64_t device = 0;
  std::string name;
  std::int64_t run = 0;  // 0: about the device as a whole
};

class Boards {
 public:
  explicit Boards(Sql& sql) : sql_(sql) {}

  // Makes the tables when they are not there yet.
  void Migrate();

  Device CreateDevice(const std::string& secretHash, double now);
  std::optional<Device> DeviceBySecret(const std::string& secretHash);
  // False when another device's name has the same skeleton.
  bool Rename(std::int64_t device, const std::string& name, const std::string& skeleton);

  // A token bucket per key: `capacity` at most, refilled at `perSecond`.
  // False with the seconds until a token is back when the bucket is empty.
  bool Take(const std::string& key, double capacity, double perSecond, double now,
            double& retryAfter);

  Submitted Submit(std::int64_t device, int sim, const Verdict& v, bool held, double now);
  void NoteFalseStart(std::int64_t device);

  std::vector<Entry> Top(const BoardKey& b, int limit);
  std::optional<Entry> Me(const BoardKey& b, std::int64_t device);
  // Up to `each` places either side of `me` and `me` itself, best first.
  std::vector<Entry> Around(const BoardKey& b, const Entry& me, int each);

  std::optional<RunInfo> Run(std::int64_t id);  // any status
  std::optional<std::string> Ghost(std::int64_t id);
  std::int64_t RunCount();

  // --- the admin's ---------------------------------------------------------
  std::vector<ReviewItem> Review(double now);
  bool HideRun(std::int64_t run);
  // A run held for review ranked after all (the device's best if it is).
  bool ApproveRun(std::int64_t run);
  bool HideName(std::int64_t device);
  // Every stored recording of a board, raced again under the current rules
  // (`sim`): runs that still finish are ranked on the current board with the
  // time they race to now, the rest dropped. A run moved from older rules that
  // is quicker than `bound` allows is held for review, whatever it was before
  // (the rules, and so the bound, changed). Returns {kept, dropped}.
  std::pair<int, int> Reverify(const BoardKey& b, int fromSim, const BestPossible& bound = {});

 private:
  std::optional<Entry> BestOf(const BoardKey& b, std::int64_t device);
  std::int64_t RankOf(const BoardKey& b, double et, std::int64_t run);
  // Puts the device's quickest ranked run on the board (or none).
  void Rebest(const BoardKey& b, std::int64_t device);
  void Bucket(const BoardKey& b, double et, int delta);
  std::string Generated();

  Sql& sql_;
};

}  // namespace server
