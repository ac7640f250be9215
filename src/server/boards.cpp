/*
 * Keeps the leaderboards in SQL: devices, their runs, the best run of a device on a board, and a
 * count of those bests per millisecond. Submit stores a run and, when it is ranked and quicker,
 * changes bests and rank_counts together; RankOf then works out a place from both. HideRun,
 * ApproveRun and Reverify change stored runs and call Rebest to choose the device's best again.
 * The rule behind all of it is that a bucket's count equals the number of bests rows in that
 * bucket, so both tables must change in one transaction. Migrate creates the tables and has to
 * come before the other calls.
 */
#include "server/boards.h"

#include <cmath>
#include <map>

#include "server/crypto.h"
#include "server/names.h"

namespace server {
namespace {

// A run's place is counted from a table of how many device bests fall in
// each millisecond of elapsed time, plus the few in its own millisecond: a
// rank on a board of a million runs reads a few thousand rows, not a million.
std::int64_t BucketOf(double et) { return static_cast<std::int64_t>(std::floor(et * 1000.0)); }

// The same tables on both; only the id column is spelled each one's way.
std::string Schema(bool postgres) {
  // ID_COLUMN is a marker filled in below. The unique skeleton keeps two names that reduce to the
  // same skeleton from existing together. UNIQUE (sim, sha) stores a recording once per rules
  // version, yet lets Reverify add it again under another version.
  std::string s = R"(
CREATE TABLE IF NOT EXISTS devices (
  id ID_COLUMN,
  secret_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  skeleton TEXT NOT NULL UNIQUE,
  default_name TEXT NOT NULL,
  false_starts BIGINT NOT NULL DEFAULT 0,
  created DOUBLE PRECISION NOT NULL);
CREATE TABLE IF NOT EXISTS runs (
  id ID_COLUMN,
  device BIGINT NOT NULL REFERENCES devices(id),
  sim BIGINT NOT NULL, cls BIGINT NOT NULL, bike BIGINT NOT NULL, far BIGINT NOT NULL,
  et DOUBLE PRECISION NOT NULL, reaction DOUBLE PRECISION NOT NULL,
  sha TEXT NOT NULL, shape TEXT NOT NULL, status BIGINT NOT NULL,
  received DOUBLE PRECISION NOT NULL, recording TEXT NOT NULL,
  UNIQUE (sim, sha));
)";
  // Both forms number new rows by themselves, which is why the INSERT statements leave id out and
  // read it with RETURNING.
  const std::string id = postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
  // 9 is the length of the marker. The loop ends because the replacement text does not contain it.
  for (std::size_t at; (at = s.find("ID_COLUMN")) != std::string::npos;) s.replace(at, 9, id);
  return s;
}
// The rest is the same on both.
const char* const kSchemaShared = R"(
CREATE INDEX IF NOT EXISTS runs_device ON runs (device, received);
CREATE INDEX IF NOT EXISTS runs_shape ON runs (shape);
CREATE INDEX IF NOT EXISTS runs_board ON runs (sim, cls, bike, far, device);
CREATE TABLE IF NOT EXISTS bests (
  sim BIGINT NOT NULL, cls BIGINT NOT NULL, bike BIGINT NOT NULL, far BIGINT NOT NULL,
  device BIGINT NOT NULL, et DOUBLE PRECISION NOT NULL, run BIGINT NOT NULL,
  bucket BIGINT NOT NULL,
  PRIMARY KEY (sim, cls, bike, far, device));
CREATE INDEX IF NOT EXISTS bests_order ON bests (sim, cls, bike, far, et, run);
CREATE INDEX IF NOT EXISTS bests_bucket ON bests (sim, cls, bike, far, bucket, et, run);
CREATE TABLE IF NOT EXISTS rank_counts (
  sim BIGINT NOT NULL, cls BIGINT NOT NULL, bike BIGINT NOT NULL, far BIGINT NOT NULL,
  bucket BIGINT NOT NULL, n BIGINT NOT NULL,
  PRIMARY KEY (sim, cls, bike, far, bucket));
CREATE TABLE IF NOT EXISTS limits (
  key TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL, at DOUBLE PRECISION NOT NULL);
)";

// The order must match the placeholders in kBoardWhere and the first four columns of the INSERT
// statements that use it.
std::vector<Value> Key(const BoardKey& b) {
  return {static_cast<std::int64_t>(b.sim), static_cast<std::int64_t>(b.playerClass),
          static_cast<std::int64_t>(b.bike), static_cast<std::int64_t>(b.far)};
}
// Appends the further values after the board's four, so in the SQL their placeholders must come
// after the board's.
std::vector<Value> With(std::vector<Value> v, std::initializer_list<Value> more) {
  v.insert(v.end(), more);
  return v;
}
constexpr char kBoardWhere[] = "sim = ? AND cls = ? AND bike = ? AND far = ?";

// One transaction; rolled back when anything in it throws.
template <class F>
auto Transaction(Sql& sql, F&& body) {
  // Outside the try: when the transaction cannot be started, there is nothing to roll back here.
  sql.BeginWrite();
  try {
    // A void body has no result to hold, so it needs its own branch. In the other, the result is
    // returned only after Commit succeeds; a Commit that throws also ends in the rollback.
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      sql.Commit();
    } else {
      auto r = body();
      sql.Commit();
      return r;
    }
  } catch (...) {
    sql.Rollback();
    throw;
  }
}

// Reads the columns by position in the order of kRunSelect, so the two change together. The rank
// is not in the row; callers add it when the run is its device's best.
RunInfo RunFromRow(const Row& r) {
  RunInfo i;
  i.run = AsInt(r[0]);
  i.device = AsInt(r[1]);
  i.board = {static_cast<int>(AsInt(r[2])), static_cast<int>(AsInt(r[3])),
             static_cast<int>(AsInt(r[4])), AsInt(r[5]) != 0};
  i.et = AsReal(r[6]);
  i.status = static_cast<int>(AsInt(r[7]));
  i.name = AsText(r[8]);
  return i;
}
// Ends in a space so that a WHERE clause can be appended directly.
constexpr char kRunSelect[] =
    "SELECT r.id, r.device, r.sim, r.cls, r.bike, r.far, r.et, r.status, d.name "
    "FROM runs r JOIN devices d ON d.id = r.device ";

}  // namespace

// The shared part has to come second because it puts indexes on runs. IF NOT EXISTS lets this run
// at every start without touching existing tables.
void Boards::Migrate() {
  sql_.Exec(Schema(sql_.postgres()));
  sql_.Exec(kSchemaShared);
}

// Draws four random bytes as eight hex digits, each pair choosing one character of the suffix.
std::string Boards::Generated() {
  static const char alphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";  // no 0/O, 1/I/L
  const std::string hex = RandomHex(4);
  std::string name = "Rider-";
  for (int i = 0; i < 4; ++i) {
    const unsigned byte = static_cast<unsigned>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    // sizeof counts the closing zero, hence the -1, which leaves 31 characters. Byte 0x20 is 32,
    // and 32 % 31 = 1 picks '3'.
    name += alphabet[byte % (sizeof alphabet - 1)];
  }
  return name;
}

Device Boards::CreateDevice(const std::string& secretHash, double now) {
  // Up to 21 names are tried, attempts 0 to 20, before the error goes to the caller. A lost
  // connection is passed on at once, as another name would not help.
  for (int attempt = 0;; ++attempt) {
    const std::string name = Generated();
    const std::string skeleton = Skeleton(name);
    try {
      return Transaction(sql_, [&] {
        // A name found here is reported by the same exception type a unique violation raises, so
        // both roll back and draw again in the one handler.
        if (!sql_.Query("SELECT 1 FROM devices WHERE skeleton = ?", {skeleton}).empty())
          throw DbError("taken", false);
        auto rows = sql_.Query(
            "INSERT INTO devices (secret_hash, name, skeleton, default_name, created) "
            "VALUES (?, ?, ?, ?, ?) RETURNING id",
            {secretHash, name, skeleton, name, now});
        return Device{AsInt(rows.at(0).at(0)), name};
      });
    } catch (const DbError& e) {
      // Another device holds this name (a unique violation under PostgreSQL):
      // draw another; 31^4 names leave room for many.
      if (e.away || attempt >= 20) throw;
    }
  }
}

std::optional<Device> Boards::DeviceBySecret(const std::string& secretHash) {
  auto rows = sql_.Query("SELECT id, name FROM devices WHERE secret_hash = ?", {secretHash});
  if (rows.empty()) return std::nullopt;
  return Device{AsInt(rows[0][0]), AsText(rows[0][1])};
}

// Returns false when another device has the skeleton. The device's own row is left out of the
// search, so a rider can change a name to one with the same skeleton.
bool Boards::Rename(std::int64_t device, const std::string& name, const std::string& skeleton) {
  try {
    return Transaction(sql_, [&] {
      auto other =
          sql_.Query("SELECT id FROM devices WHERE skeleton = ? AND id <> ?", {skeleton, device});
      if (!other.empty()) return false;
      sql_.Query("UPDATE devices SET name = ?, skeleton = ? WHERE id = ?", {name, skeleton, device});
      return true;
    });
  } catch (const DbError& e) {
    // A lost connection is no name conflict; passing it on lets Api::Handle try the request again.
    if (e.away) throw;
    return false;  // the unique skeleton: another rename got there first
  }
}

// A token bucket per key, refilled by the time passed since the last call and not by a timer. With
// capacity 20 and a token every 6 seconds, 0.4 tokens left 3 seconds ago are now 0.9: refused,
// with retryAfter (1 - 0.9) * 6 = 0.6 seconds.
bool Boards::Take(const std::string& key, double capacity, double perSecond, double now,
                  double& retryAfter) {
  return Transaction(sql_, [&] {
    // FOR UPDATE makes a second request for the same key wait under PostgreSQL; otherwise both
    // could read and spend the same token.
    auto rows = sql_.Query(
        sql_.postgres() ? "SELECT tokens, at FROM limits WHERE key = ? FOR UPDATE"
                        : "SELECT tokens, at FROM limits WHERE key = ?",
        {key});
    // A key not seen before starts with a full bucket. For a known one the elapsed time is cut at
    // 0, so a clock set back takes no tokens away.
    double tokens = capacity;
    if (!rows.empty())
      tokens = std::min(capacity, AsReal(rows[0][0]) +
                                      std::max(0.0, now - AsReal(rows[0][1])) * perSecond);
    const bool ok = tokens >= 1;
    if (ok) tokens -= 1;
    retryAfter = ok ? 0 : (1 - tokens) / perSecond;
    // With no row yet there was nothing to lock, so another request may insert the key first; ON
    // CONFLICT then updates the row instead of failing on the primary key.
    if (rows.empty())
      sql_.Query("INSERT INTO limits (key, tokens, at) VALUES (?, ?, ?) "
                 "ON CONFLICT (key) DO UPDATE SET tokens = excluded.tokens, at = excluded.at",
                 {key, tokens, now});
    else
      sql_.Query("UPDATE limits SET tokens = ?, at = ? WHERE key = ?", {tokens, now, key});
    return ok;
  });
}

// Adds delta to the count of the bucket that et falls in, creating the row when needed. It opens
// no transaction, so call it inside the one that changes bests. A count that returns to 0 stays as
// a row and adds nothing to a sum.
void Boards::Bucket(const BoardKey& b, double et, int delta) {
  sql_.Query(
      "INSERT INTO rank_counts (sim, cls, bike, far, bucket, n) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (sim, cls, bike, far, bucket) DO UPDATE SET n = rank_counts.n + excluded.n",
      With(Key(b), {BucketOf(et), static_cast<std::int64_t>(delta)}));
}

// Fills in only the time and the run; the rank and name are left to the caller. The primary key of
// bests allows one row per device and board.
std::optional<Entry> Boards::BestOf(const BoardKey& b, std::int64_t device) {
  auto rows = sql_.Query(std::string("SELECT et, run FROM bests WHERE ") + kBoardWhere +
                             " AND device = ?",
                         With(Key(b), {device}));
  if (rows.empty()) return std::nullopt;
  Entry e;
  e.et = AsReal(rows[0][0]);
  e.run = AsInt(rows[0][1]);
  return e;
}

// Counts the bests ahead and adds one. A time of 12.3456 is in bucket 12345: with 40 bests in
// lower buckets and 2 ahead of it within its own, the rank is 43. Between equal times the smaller
// run id is ahead, the same order Top and Around sort by.
std::int64_t Boards::RankOf(const BoardKey& b, double et, std::int64_t run) {
  // SUM over no rows is NULL, which COALESCE turns into 0 for the quickest bucket on a board.
  auto below = sql_.Query(std::string("SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE ") +
                              kBoardWhere + " AND bucket < ?",
                          With(Key(b), {BucketOf(et)}));
  auto within = sql_.Query(std::string("SELECT COUNT(*) FROM bests WHERE ") + kBoardWhere +
                               " AND bucket = ? AND (et < ? OR (et = ? AND run < ?))",
                           With(Key(b), {BucketOf(et), et, et, run}));
  return AsInt(below.at(0).at(0)) + AsInt(within.at(0).at(0)) + 1;
}

// Stores a verified run once and says what became of it. The lookup, the insert and the change of
// the best share one transaction, so a failure part way leaves neither a run without its best nor
// a count without its row.
Submitted Boards::Submit(std::int64_t device, int sim, const Verdict& v, bool held, double now) {
  const BoardKey b{sim, v.playerClass, v.bike, v.far};
  return Transaction(sql_, [&] {
    // A device's submissions one at a time (SQLite's write lock does this alone).
    if (sql_.postgres()) sql_.Query("SELECT pg_advisory_xact_lock(?)", {device});
    Submitted out;
    // Searches the runs of every device, so a recording sent by someone else is found as well.
    auto same = sql_.Query(kRunSelect + std::string("WHERE r.sim = ? AND r.sha = ?"),
                           {static_cast<std::int64_t>(sim), v.sha256});
    if (!same.empty()) {
      out.run = RunFromRow(same[0]);
      out.outcome = out.run.device == device ? Submitted::Outcome::Again : Submitted::Outcome::Taken;
      // Only the owner learns that the run is held; for another device the outcome stays Taken.
      if (out.run.status == kHeld && out.outcome == Submitted::Outcome::Again)
        out.outcome = Submitted::Outcome::Held;
      // A rank belongs to a device's best alone. A stored run that has been beaten since is
      // returned without one.
      if (auto best = BestOf(b, out.run.device); best && best->run == out.run.run)
        out.run.rank = RankOf(b, best->et, best->run);
      return out;
    }
    // Slower runs are stored too, because Rebest may need one of them when the best is hidden
    // later.
    auto ins = sql_.Query(
        "INSERT INTO runs (device, sim, cls, bike, far, et, reaction, sha, shape, status, "
        "received, recording) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {device, static_cast<std::int64_t>(sim), static_cast<std::int64_t>(v.playerClass),
         static_cast<std::int64_t>(v.bike), static_cast<std::int64_t>(v.far), v.et, v.reaction,
         v.sha256, v.shape, static_cast<std::int64_t>(held ? kHeld : kRanked), now, v.canonical});
    out.run.run = AsInt(ins.at(0).at(0));
    out.run.device = device;
    out.run.board = b;
    out.run.et = v.et;
    out.run.status = held ? kHeld : kRanked;
    // A held run stays out of bests and the counts until ApproveRun lets it in.
    if (held) {
      out.outcome = Submitted::Outcome::Held;
      return out;
    }
    const std::optional<Entry> old = BestOf(b, device);
    // Strictly quicker: an equal time leaves the earlier run as the best. A run that does not
    // improve is returned without a rank, which RunJson writes as null.
    if (!old || v.et < old->et) {
      if (old) {
        // The device's old place has to leave the counts, or it would be counted twice. Going from
        // 12.3456 to 12.3012 takes one from bucket 12345 and, further down, adds one to 12301.
        Bucket(b, old->et, -1);
        sql_.Query(std::string("UPDATE bests SET et = ?, run = ?, bucket = ? WHERE ") +
                       kBoardWhere + " AND device = ?",
                   {v.et, out.run.run, BucketOf(v.et), static_cast<std::int64_t>(sim),
                    static_cast<std::int64_t>(v.playerClass), static_cast<std::int64_t>(v.bike),
                    static_cast<std::int64_t>(v.far), device});
      } else {
        sql_.Query("INSERT INTO bests (sim, cls, bike, far, device, et, run, bucket) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   With(Key(b), {device, v.et, out.run.run, BucketOf(v.et)}));
      }
      Bucket(b, v.et, +1);
      out.run.rank = RankOf(b, v.et, out.run.run);
    }
    return out;
  });
}

void Boards::NoteFalseStart(std::int64_t device) {
  sql_.Query("UPDATE devices SET false_starts = false_starts + 1 WHERE id = ?", {device});
}

// Sorted by time and then run id, as RankOf counts, so a row's position plus one is its rank.
std::vector<Entry> Boards::Top(const BoardKey& b, int limit) {
  auto rows = sql_.Query(
      std::string("SELECT b.et, b.run, d.name FROM bests b JOIN devices d ON d.id = b.device "
                  "WHERE b.sim = ? AND b.cls = ? AND b.bike = ? AND b.far = ? "
                  "ORDER BY b.et, b.run LIMIT ?"),
      With(Key(b), {static_cast<std::int64_t>(limit)}));
  std::vector<Entry> out;
  out.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back({static_cast<std::int64_t>(i) + 1, AsText(rows[i][2]), AsReal(rows[i][0]),
                   AsInt(rows[i][1])});
  return out;
}

// Gives the device's best with its rank and name, or nothing when it has no best on this board.
std::optional<Entry> Boards::Me(const BoardKey& b, std::int64_t device) {
  std::optional<Entry> e = BestOf(b, device);
  if (!e) return std::nullopt;
  e->rank = RankOf(b, e->et, e->run);
  auto rows = sql_.Query("SELECT name FROM devices WHERE id = ?", {device});
  if (!rows.empty()) e->name = AsText(rows[0][0]);
  return e;
}

// Returns up to `each` neighbours on both sides with me between them, quickest first. Their ranks
// are worked out from me.rank, so that must already be set, as Me does.
std::vector<Entry> Boards::Around(const BoardKey& b, const Entry& me, int each) {
  const std::string from =
      "SELECT b.et, b.run, d.name FROM bests b JOIN devices d ON d.id = b.device "
      "WHERE b.sim = ? AND b.cls = ? AND b.bike = ? AND b.far = ? ";
  // Row values, which both databases walk the board's index with (an OR of
  // the two conditions scans the whole board).
  auto before = sql_.Query(from + "AND (b.et, b.run) < (?, ?) ORDER BY b.et DESC, b.run DESC LIMIT ?",
                           With(Key(b), {me.et, me.run, static_cast<std::int64_t>(each)}));
  auto after = sql_.Query(from + "AND (b.et, b.run) > (?, ?) ORDER BY b.et, b.run LIMIT ?",
                          With(Key(b), {me.et, me.run, static_cast<std::int64_t>(each)}));
  std::vector<Entry> out;
  // The quicker rows arrive nearest first and are walked backwards. For rank 10 and two
  // neighbours, before[1] gets 10 - 1 - 1 = 8 and before[0] gets 9. The test i-- > 0 stops the
  // unsigned index before it wraps.
  for (std::size_t i = before.size(); i-- > 0;)
    out.push_back({me.rank - static_cast<std::int64_t>(i) - 1, AsText(before[i][2]),
                   AsReal(before[i][0]), AsInt(before[i][1])});
  out.push_back(me);
  for (std::size_t i = 0; i < after.size(); ++i)
    out.push_back({me.rank + static_cast<std::int64_t>(i) + 1, AsText(after[i][2]),
                   AsReal(after[i][0]), AsInt(after[i][1])});
  return out;
}

// Finds a run of any status, which HideRun and ApproveRun rely on; hiding unranked runs from
// clients is up to the caller. The rank is set only when the run is its device's best.
std::optional<RunInfo> Boards::Run(std::int64_t id) {
  auto rows = sql_.Query(kRunSelect + std::string("WHERE r.id = ?"), {id});
  if (rows.empty()) return std::nullopt;
  RunInfo info = RunFromRow(rows[0]);
  if (auto best = BestOf(info.board, info.device); best && best->run == info.run)
    info.rank = RankOf(info.board, best->et, best->run);
  return info;
}

std::optional<std::string> Boards::Ghost(std::int64_t id) {
  auto rows = sql_.Query("SELECT recording, status FROM runs WHERE id = ?", {id});
  // The status is checked here, so unlike Run this needs no filter in the caller.
  if (rows.empty() || AsInt(rows[0][1]) != kRanked) return std::nullopt;
  return AsText(rows[0][0]);
}

std::int64_t Boards::RunCount() {
  return AsInt(sql_.Query("SELECT COUNT(*) FROM runs", {}).at(0).at(0));
}

// Chooses the device's best again from its stored ranked runs. Call it after the runs rows have
// changed and in the same transaction. If a 12.31 run was just hidden and a ranked 12.40 remains,
// the 12.40 becomes the best.
void Boards::Rebest(const BoardKey& b, std::int64_t device) {
  if (auto old = BestOf(b, device)) {
    // Uses the time stored in bests, the one that was counted. Reverify may already have written
    // another time to runs, and that one could point to the wrong bucket.
    Bucket(b, old->et, -1);
    sql_.Query(std::string("DELETE FROM bests WHERE ") + kBoardWhere + " AND device = ?",
               With(Key(b), {device}));
  }
  auto rows = sql_.Query(std::string("SELECT et, id FROM runs WHERE ") + kBoardWhere +
                             " AND device = ? AND status = ? ORDER BY et, id LIMIT 1",
                         With(Key(b), {device, static_cast<std::int64_t>(kRanked)}));
  // With no ranked run left, the device is simply off this board.
  if (rows.empty()) return;
  const double et = AsReal(rows[0][0]);
  sql_.Query("INSERT INTO bests (sim, cls, bike, far, device, et, run, bucket) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             With(Key(b), {device, et, AsInt(rows[0][1]), BucketOf(et)}));
  Bucket(b, et, +1);
}

// Collects runs and devices to look at and changes nothing. One device can appear under several
// reasons, and a run number of 0 marks an entry about the device as a whole. The reaction bound of
// 2.5 / 120 seconds, about 0.0208, lies between two ticks (0.0167) and three (0.025), so rounding
// cannot move a reaction across it.
std::vector<ReviewItem> Boards::Review(double now) {
  std::vector<ReviewItem> out;
  for (auto& r : sql_.Query(kRunSelect + std::string("WHERE r.status = ? ORDER BY r.id"),
                            {static_cast<std::int64_t>(kHeld)})) {
    RunInfo i = RunFromRow(r);
    out.push_back({"quicker than the board's best possible run", i.device, i.name, i.run});
  }
  // Reactions of at most two ticks, run after run, and never a red light.
  for (auto& r : sql_.Query(
           "SELECT d.id, d.name, COUNT(*) FROM runs r JOIN devices d ON d.id = r.device "
           "WHERE r.reaction <= ? AND d.false_starts = 0 GROUP BY d.id, d.name "
           "HAVING COUNT(*) >= 5 ORDER BY d.id",
           {2.5 / 120.0}))
    out.push_back({std::to_string(AsInt(r[2])) + " reactions of 0 to 2 ticks and no red light",
                   AsInt(r[0]), AsText(r[1]), 0});
  // The same events, taken from the launch, as another device's run.
  for (auto& r : sql_.Query(
           "SELECT r.id, d.id, d.name, MIN(o.id) FROM runs r JOIN devices d ON d.id = r.device "
           "JOIN runs o ON o.shape = r.shape AND o.device <> r.device "
           "GROUP BY r.id, d.id, d.name ORDER BY r.id",
           {}))
    out.push_back({"the same control events from the launch as run " +
                       std::to_string(AsInt(r[3])) + " of another device",
                   AsInt(r[1]), AsText(r[2]), AsInt(r[0])});
  // More runs in a day than a person can race (a race and its menus take
  // half a minute at the least; this leaves a wide margin).
  for (auto& r : sql_.Query(
           "SELECT d.id, d.name, COUNT(*) FROM runs r JOIN devices d ON d.id = r.device "
           "WHERE r.received > ? GROUP BY d.id, d.name HAVING COUNT(*) > 500 ORDER BY d.id",
           {now - 86400.0}))
    out.push_back({std::to_string(AsInt(r[2])) + " runs in the last 24 hours", AsInt(r[0]),
                   AsText(r[1]), 0});
  return out;
}

// Works from any status and returns false only for an unknown id. Rebest then moves the device's
// next best ranked run up, if it has one.
bool Boards::HideRun(std::int64_t run) {
  return Transaction(sql_, [&] {
    auto info = Run(run);
    if (!info) return false;
    sql_.Query("UPDATE runs SET status = ? WHERE id = ?", {static_cast<std::int64_t>(kHidden), run});
    Rebest(info->board, info->device);
    return true;
  });
}

bool Boards::ApproveRun(std::int64_t run) {
  return Transaction(sql_, [&] {
    auto info = Run(run);
    // Only a held run can be approved, so a hidden or dropped one cannot come back this way.
    if (!info || info->status != kHeld) return false;
    sql_.Query("UPDATE runs SET status = ? WHERE id = ?", {static_cast<std::int64_t>(kRanked), run});
    Rebest(info->board, info->device);
    return true;
  });
}

// Puts the name the device was created with back, together with its skeleton, which must always
// belong to the name shown. An unknown device gives false.
bool Boards::HideName(std::int64_t device) {
  return Transaction(sql_, [&] {
    auto rows = sql_.Query("SELECT default_name FROM devices WHERE id = ?", {device});
    if (rows.empty()) return false;
    const std::string name = AsText(rows[0][0]);
    sql_.Query("UPDATE devices SET name = ?, skeleton = ? WHERE id = ?",
               {name, Skeleton(name), device});
    return true;
  });
}

// False when there is no bound function or it knows no time for this run. The slack is half a
// millisecond: with a bound of 9.8 seconds, 9.7996 passes and 9.7994 is held.
bool QuickerThanPossible(const Verdict& v, const BestPossible& bound) {
  constexpr double kSlack = 0.0005;  // s
  if (!bound) return false;
  const std::optional<double> floor = bound(v);
  return floor && v.et < *floor - kSlack;
}

// Races a board's stored recordings again, either to check them under the same rules or to carry
// them over from older ones. Each run has its own transaction, so if one throws, the runs before
// it stay done.
std::pair<int, int> Boards::Reverify(const BoardKey& b, int fromSim, const BestPossible& bound) {
  BoardKey from = b;
  from.sim = fromSim;
  // Hidden and dropped runs are left out, so they are neither revived nor carried over.
  auto rows = sql_.Query(std::string("SELECT id, device, recording, received, status FROM runs "
                                     "WHERE ") + kBoardWhere + " AND status IN (?, ?) ORDER BY id",
                         With(Key(from), {static_cast<std::int64_t>(kRanked),
                                          static_cast<std::int64_t>(kHeld)}));
  int kept = 0, dropped = 0;
  for (auto& r : rows) {
    const std::int64_t id = AsInt(r[0]), device = AsInt(r[1]);
    // Done before the transaction begins, so no write lock is held while the run is raced.
    const Verdict v = Verify(AsText(r[2]));
    Transaction(sql_, [&] {
      if (fromSim == b.sim) {
        // The same rules: the stored time must still be what the run races to.
        if (v.ok() && v.playerClass == b.playerClass && v.bike == b.bike && v.far == b.far) {
          // Only the time is rewritten. The status stays, so a held run is still held afterwards.
          sql_.Query("UPDATE runs SET et = ? WHERE id = ?", {v.et, id});
          ++kept;
        } else {
          sql_.Query("UPDATE runs SET status = ? WHERE id = ?",
                     {static_cast<std::int64_t>(kDropped), id});
          ++dropped;
        }
        // Needed after either branch, since a new time or a dropped run can change which run is
        // the device's best.
        Rebest(b, device);
        return;
      }
      // Older rules: the run raced again joins the current board, received when it was.
      if (!v.ok()) {
        // The old row keeps its own rules version and status; it is just not carried over.
        ++dropped;
        return;
      }
      // Lets the job be repeated: a recording already stored under the current rules is passed
      // over and counted as neither kept nor dropped.
      if (!sql_.Query("SELECT 1 FROM runs WHERE sim = ? AND sha = ?",
                      {static_cast<std::int64_t>(b.sim), v.sha256})
               .empty())
        return;  // moved before
      // Adds a new row and leaves the old one in place. A run quicker than the bound becomes held;
      // otherwise it takes over its old status, so a run held before stays held.
      sql_.Query(
          "INSERT INTO runs (device, sim, cls, bike, far, et, reaction, sha, shape, status, "
          "received, recording) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {device, static_cast<std::int64_t>(b.sim), static_cast<std::int64_t>(v.playerClass),
           static_cast<std::int64_t>(v.bike), static_cast<std::int64_t>(v.far), v.et, v.reaction,
           v.sha256, v.shape,
           QuickerThanPossible(v, bound) ? static_cast<std::int64_t>(kHeld) : AsInt(r[4]),
           AsReal(r[3]), v.canonical});
      // The board comes from the new verdict, the same values the row was stored under. A held row
      // is not chosen, as Rebest looks at ranked runs only.
      Rebest({b.sim, v.playerClass, v.bike, v.far}, device);
      ++kept;
    });
  }
  return {kept, dropped};
}

}  // namespace server
