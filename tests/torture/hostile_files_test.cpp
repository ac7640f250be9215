// What an attacker can put where the game reads: every reader against every
// kind of path that is no plain file of the game's (each refused at once,
// naming the path, and left as it was), and recordings resealed with counts,
// clocks and tick lengths past what the game writes (each refused at once,
// naming its line, or played back in bounded time).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/input_script.h"
#include "common/fifo_guard.h"
#include "common/store_files.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/save_backup.h"
#include "engine/sqlite_settings_store.h"
#include "monkey.h"
#include "session/ghost_run.h"
#include "session/bests.h"
#include "session/prefs.h"
#include "sound/offline.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
// Lets the recordings test leave out very long plays when ticks cost far more, and drop its demand
// that the longest recording was among them.
constexpr bool kSlowBuild = true;
#else
constexpr bool kSlowBuild = false;
#endif

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A double has no default formatting with a fixed number of decimals in std::to_string, so the
// summaries go through this: Fixed(12.345, 1) gives "12.3". The buffer holds 31 characters, and
// snprintf cuts off anything longer.
std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

struct Kind {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts it at the path
};

// Every maker expects a path where nothing stands yet, in a folder that exists. The callers meet
// that with a fresh temporary folder per case.
std::vector<Kind> HostileKinds() {
  return {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
      {"socket",
       [](const fs::path& p) {
         // Binding is what creates the socket's entry in the file system. Closing the descriptor
         // does not remove it, so the entry stays for the reader to meet with nobody listening
         // behind it.
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         // sun_path is a short fixed array, so the copy is bounded and ends in a null even when
         // the path is too long for it.
         std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
         ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
         ::close(s);
       }},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); }},
      {"link to a FIFO",
       [](const fs::path& p) {
         ::mkfifo((p.string() + ".fifo").c_str(), 0600);
         // The link holds a bare file name, which resolves against the link's own folder: "file"
         // points to "file.fifo" beside it.
         fs::create_symlink(p.filename().string() + ".fifo", p);
       }},
      {"link in a loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
      {"sparse 2 GiB file",
       [](const fs::path& p) {
         // The file must exist before it can be resized. Growing it to 2 << 30 = 2147483648 bytes
         // writes no data, so the case costs little time or disk, yet the size is one more than a
         // signed 32-bit integer holds.
         store_files::WriteBytes(p, "");
         fs::resize_file(p, std::uintmax_t{2} << 30);
       }},
  };
}

// What stood there, to tell it was left as it was.
std::string Standing(const fs::path& p) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link in a loop or to a device is described
  // without being followed, and nothing is opened that could block. Links add their target and
  // regular files their size; for the other kinds the type number is the whole answer. Contents
  // are not compared, so a rewrite of the same length would go unnoticed here.
  const auto st = fs::symlink_status(p, ec);
  std::string s = std::to_string(static_cast<int>(st.type()));
  if (fs::is_symlink(st)) s += " -> " + fs::read_symlink(p, ec).string();
  if (fs::is_regular_file(st)) s += " " + std::to_string(fs::file_size(p, ec));
  return s;
}

// One reader: reads `path` (in `dir`), says whether it refused it and what it said.
struct Reader {
  const char* name;
  // True means refused, the reverse of what most loaders return. Some readers append to `said`
  // instead of setting it, so the caller must pass it empty.
  std::function<bool(const fs::path& dir, const fs::path& path, std::string& said)> refuses;
};

std::vector<Reader> Readers() {
  return {
      {"recording",
       [](const fs::path&, const fs::path& p, std::string& said) {
         engine::Replay r;
         return !engine::LoadReplay(p.string(), r, said);
       }},
      {"ghost",
       [](const fs::path&, const fs::path& p, std::string& said) {
         GhostRun g;
         return !LoadGhost(p.string(), g, said);
       }},
      {"input script",
       [](const fs::path&, const fs::path& p, std::string& said) {
         std::string text;
         return !input_script::ReadScriptFile(p.string(), text, said);
       }},
      {"sound file",
       [](const fs::path&, const fs::path& p, std::string& said) {
         std::vector<float> mono;
         int rate = 0;
         return !sound::ReadWav(p.string(), mono, rate, said);
       }},
      {"save backup",
       [](const fs::path&, const fs::path& p, std::string& said) {
         std::string bytes;
         // Two stages can refuse: reading the file, then parsing its bytes. Parsing is tried only
         // if the reading succeeded, so the message is from the stage that stopped.
         bool refused = !engine::ReadSaveBackupFile(p.string(), bytes, said);
         std::vector<engine::StoredValue> values;
         if (!refused) refused = !engine::ReadSaveBackup(bytes, {}, values, said);
         said = p.string() + ": " + said;  // as save import says it
         return refused;
       }},
      {"store",
       [](const fs::path&, const fs::path& p, std::string& said) {
         engine::CaptureLog log;
         // Opening hands back a store object even when the file is refused. The refusal shows in
         // Persistent() being false, and the reason is found in the log. The cast is to a
         // reference, so a store of another type would throw instead of passing as refused.
         auto s = engine::OpenSqliteSettingsStore(p.string(), log);
         for (const auto& l : log.lines) said += l;
         return !dynamic_cast<engine::SqliteSettingsStore&>(*s).Persistent();
       }},
      {"frontend.cfg",
       [](const fs::path&, const fs::path& p, std::string& said) {
         engine::CaptureLog log;
         session::Prefs prefs(p.string(), &log);
         for (const auto& l : log.lines) said += l;
         // Loading reports a refusal through the log alone, so a value is set and a save
         // attempted: the file counts as refused when Save() fails.
         prefs.SetInt("probe", 1);
         return !prefs.Save();
       }},
      {"bests.txt",
       [](const fs::path& dir, const fs::path&, std::string& said) {
         engine::CaptureLog log;
         // This reader takes the folder and finds the file by its own name, which is why the test
         // puts the odd path at "bests.txt" for it and at "file" for the others.
         session::Bests bests(dir.string(), &log);
         for (const auto& l : log.lines) said += l;
         return !bests.writable();
       }},
  };
}

TEST(HostileFiles, EveryReaderRefusesWhatIsNoPlainFileAtOnceAndLeavesIt) {
  const auto started = Clock::now();
  int cases = 0;
  double slowest = 0;
  for (const Reader& reader : Readers()) {
    for (const Kind& kind : HostileKinds()) {
      // A plain file too large for a store is a bad store: set aside, by design.
      if (std::string(reader.name) == "store" && std::string(kind.name) == "sparse 2 GiB file")
        continue;
      SCOPED_TRACE(std::string(reader.name) + " at a " + kind.name);
      store_files::TempDir dir;
      const fs::path path =
          dir.path() / (std::string(reader.name) == "bests.txt" ? "bests.txt" : "file");
      kind.make(path);
      // Taken after the path is made and before the reader runs, so any difference later is the
      // reader's doing.
      const std::string before = Standing(path);
      // Names where a FIFO could stand or be opened: the path, the target made for "link to a
      // FIFO", and the journals SQLite keeps beside a database. Most of them do not exist in a
      // given case.
      std::vector<std::string> fifos{path.string(), path.string() + ".fifo"};
      for (const char* s : {"-wal", "-shm", "-journal"}) fifos.push_back(path.string() + s);
      bool refused = false;
      std::string said;
      const auto t = Clock::now();
      EXPECT_TRUE(fifo_guard::ReturnsWithoutAWriter(
          fifos, [&] { refused = reader.refuses(dir.path(), path, said); }))
          << "it waited on a FIFO";
      // The time is reported in the summary but held to no limit; what fails the test is waiting
      // on a FIFO.
      slowest = std::max(slowest, Since(t));
      EXPECT_TRUE(refused) << said;
      EXPECT_NE(said.find(path.string()), std::string::npos) << "the path is not named: " << said;
      EXPECT_EQ(said.find('\n'), std::string::npos) << said;
      EXPECT_EQ(Standing(path), before) << "what stood there was changed";
      // The folder is new for this case, so a ".corrupt-" name in it can only come from this read.
      for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << "set aside";
      ++cases;
    }
  }
  // The store's journals, each of those kinds beside a good store.
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    for (const Kind& kind : HostileKinds()) {
      if (std::string(kind.name) == "sparse 2 GiB file") continue;  // a plain file: SQLite's to judge
      SCOPED_TRACE(std::string("a store whose ") + journal + " is a " + kind.name);
      store_files::TempDir dir;
      const fs::path store = dir.path() / "s.db";
      {
        engine::CaptureLog quiet;
        // The returned store is a temporary, destroyed at the end of this statement. The database
        // is therefore closed before anything is put at its journal's name.
        engine::OpenSqliteSettingsStore(store.string(), quiet)->SetInt("PlayerLevel", 3);
      }
      const fs::path odd = store.string() + journal;
      kind.make(odd);
      // The store's bytes are kept as well as the journal's state, because opening a database
      // beside a journal is a moment when SQLite may write to it.
      const std::string before = Standing(odd), file = store_files::ReadBytes(store);
      engine::CaptureLog log;
      std::unique_ptr<engine::SettingsStore> s;
      const auto t = Clock::now();
      EXPECT_TRUE(fifo_guard::ReturnsWithoutAWriter(
          {odd.string(), odd.string() + ".fifo"},
          [&] { s = engine::OpenSqliteSettingsStore(store.string(), log); }));
      slowest = std::max(slowest, Since(t));
      // The store must fall back to not saving while still giving what the file holds: the level 3
      // written above, not a default.
      EXPECT_FALSE(dynamic_cast<engine::SqliteSettingsStore&>(*s).Persistent());
      EXPECT_EQ(s->GetInt("PlayerLevel"), 3) << "the file's own values are read";
      // Closed before the comparisons, so that anything written on closing is caught too.
      s.reset();
      EXPECT_EQ(Standing(odd), before);
      EXPECT_EQ(store_files::ReadBytes(store), file) << "the store was written";
      ++cases;
    }
  }
  if (HasFailure()) return;
  // Reached only with no failure, when `cases` is 95: 8 readers by 9 kinds less the store's 2 GiB
  // file makes 71, and 3 journals by 8 kinds adds 24.
  torture::Summary(torture::Cat(
      {"hostile files: ", std::to_string(cases), " reads (", std::to_string(Readers().size()),
       " readers and the store's 3 journals x folders, FIFOs, sockets, links to devices, FIFOs "
       "and themselves, 2 GiB files) refused at once naming the path, nothing waited on, moved "
       "or written (slowest ",
       Fixed(Since(started) > 0 ? slowest * 1000 : 0, 1), " ms)"}));
}

// ---- resealed recordings ---------------------------------------------------------

std::string Reseal(std::string body) {
  // The body must end in a newline so that the checksum gets a line of its own. That line is 13
  // characters and a null, within the 16 here.
  char line[16];
  std::snprintf(line, sizeof line, "crc %08x\n", engine::ReplayChecksum(body));
  return body + line;
}

std::string Hex64(std::uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}
std::string Hex64(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return Hex64(u);
}
std::string Hex32(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08x", u);
  return buf;
}

// The recording's body with word `word` of the first line starting with
// `prefix` (or of the event line `event` after "events") replaced.
bool Replace(std::string& body, const std::string& prefix, int word, const std::string& value,
             int event = -1) {
  std::size_t at = 0;
  if (event >= 0) {
    // Event 0 is the line right after the "events" line, and each further one skips a newline
    // more. `prefix` is not used on this path.
    at = body.find("\nevents ");
    if (at == std::string::npos) return false;
    at = body.find('\n', at + 1);
    for (int i = 0; i < event && at != std::string::npos; ++i) at = body.find('\n', at + 1);
    if (at == std::string::npos) return false;
    ++at;
  } else {
    // The leading newline ties the match to the start of a line, and the space keeps "tick" from
    // matching "ticks". The body's very first line cannot be found this way.
    at = body.find("\n" + prefix + " ");
    if (at == std::string::npos) return false;
    ++at;
  }
  const std::size_t end = body.find('\n', at);
  std::string line = body.substr(at, end - at);
  std::size_t from = 0;
  // Word 0 is the start of the line, and each step moves past one space. In "ticks 500", word 1
  // starts at 6 and runs to the end at 9, so "500" is replaced. The body is changed only at the
  // end, so a false return leaves it as it was.
  for (int i = 0; i < word; ++i) {
    from = line.find(' ', from);
    if (from == std::string::npos) return false;
    ++from;
  }
  std::size_t to = line.find(' ', from);
  if (to == std::string::npos) to = line.size();
  line.replace(from, to - from, value);
  body.replace(at, end - at, line);
  return true;
}

engine::Replay Record(const RunOptions& base) {
  engine::Replay made;
  store_files::TempDir dir;
  RunOptions o = base;
  o.recordPath = (dir.path() / "r.replay").string();
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  // EXPECT is used because ASSERT returns without a value, which a function returning a Replay
  // does not allow.
  EXPECT_EQ(RunHeadless(o, "", nowhere, nowhere), 0);
  std::fclose(nowhere);
  std::string error;
  EXPECT_TRUE(engine::LoadReplay(o.recordPath, made, error)) << error;
  return made;
}

TEST(HostileRecordings, ResealedPastWhatTheGameWritesAreRefusedAtOnceOrPlayedInBoundedTime) {
  std::vector<engine::Replay> recordings;
  {
    RunOptions near;
    near.botSkill = 0.9;
    recordings.push_back(Record(near));
    RunOptions far = near;
    far.distance = 1;
    far.player.mph = true;
    recordings.push_back(Record(far));
    RunOptions menu;
    menu.scene = "MenuGame";
    menu.frames = 120;
    recordings.push_back(Record(menu));
  }
  // Neighbours on both sides of a limit, such as 2^31 - 1 and 2^31, then 2^32, 2^53 + 1 (which a
  // double cannot hold), 2^63 - 1 and 2^64 - 1. The last four test spelling: a sign, a doubled
  // zero, an exponent.
  const std::vector<std::string> counts = {
      "0",          "1",           "1000000",     "1000001",          "4320000",
      "4320001",    "2147483647",  "2147483648",  "4294967296",       "4000000000",
      "1000000000000", "9007199254740993", "9223372036854775807", "18446744073709551615",
      "-1",         "00",          "+1",          "1e3"};
  const double inf = std::numeric_limits<double>::infinity();
  // nextafter gives the closest double above a limit, so a check that is off by the smallest step
  // shows.
  const std::vector<double> seconds = {0,     -0.0,  std::numeric_limits<double>::denorm_min(),
                                       1e-300, 0.001, 1.0 / 120, 0.1, std::nextafter(0.1, 1.0),
                                       1e8,    std::nextafter(1e8, 2e8), 1e9, 1e16, inf, -inf,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::max()};
  const std::vector<float> scales = {0, -0.0f, 0.5f, 1, 100, std::nextafter(100.0f, 200.0f), 1e30f,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity()};
  struct Variant {
    std::string prefix;
    int word, event;
    std::string value;
  };
  // One word is changed per variant: 18 counts in 5 places, 16 times in 3 and 9 scales in 1 make
  // 147, tried on each of the 3 recordings.
  std::vector<Variant> variants;
  for (const std::string& c : counts) {
    variants.push_back({"ticks", 1, -1, c});
    variants.push_back({"events", 1, -1, c});
    variants.push_back({"store", 1, -1, c});
    variants.push_back({"clock", 3, -1, c});  // frames
    variants.push_back({"", 0, 0, c});         // the first event's tick
  }
  for (double s : seconds) {
    variants.push_back({"tick", 1, -1, Hex64(s)});
    variants.push_back({"clock", 1, -1, Hex64(s)});
    variants.push_back({"clock", 2, -1, Hex64(s)});
  }
  for (float f : scales) variants.push_back({"clock", 4, -1, Hex32(f)});

  int refused = 0, taken = 0, played = 0;
  double slowestRefusal = 0, slowestPlay = 0;
  std::int64_t longestPlayed = 0;
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  store_files::TempDir dir;
  const fs::path path = dir.path() / "resealed.replay";
  for (const engine::Replay& recording : recordings) {
    std::string file, error;
    ASSERT_TRUE(engine::EncodeReplay(recording, file, error)) << error;
    // Cut at the last "crc ", so the same letters earlier in the text do no harm, and the newline
    // before it stays for Reseal.
    const std::string body = file.substr(0, file.rfind("crc "));
    for (const Variant& v : variants) {
      std::string changed = body;
      // A recording without that line is passed over and counts as neither refused nor taken.
      if (!Replace(changed, v.prefix, v.word, v.value, v.event)) continue;
      SCOPED_TRACE(recording.scene + ": " + (v.event >= 0 ? "event" : v.prefix) + " word " +
                   std::to_string(v.word) + " = " + v.value);
      // With a matching checksum, a refusal has to come from the changed value itself.
      const std::string sealed = Reseal(changed);
      engine::Replay r;
      auto t = Clock::now();
      if (!engine::DecodeReplay(sealed, r, error)) {
        slowestRefusal = std::max(slowestRefusal, Since(t));
        // rfind from position 0 can match only at the start, so this asks that the message begins
        // with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        ++refused;
        continue;
      }
      // Taken: it is what the game could have written, and plays in bounded time.
      ++taken;
      // The suite plays a dozen of them and the longest (under the sanitizers,
      // whose ticks are ten times slower, none of a million ticks or more);
      // --long plays them all.
      const bool longest = r.ticks == engine::Replay::kMaxTicks && longestPlayed < r.ticks;
      // In an ordinary run the first 12 taken are played, then one of kMaxTicks if none that long
      // has been. Once it is played, longestPlayed equals its ticks and `longest` turns false. The
      // slow build's limit of a million ticks overrides both.
      if (!torture::LongRun() && ((played >= 12 && !longest) || (kSlowBuild && r.ticks >= 1'000'000)))
        continue;
      store_files::WriteBytes(path, sealed);
      // Restarted after the file is written, so slowestPlay covers the playback and the ghost ride
      // together.
      t = Clock::now();
      const int rc = RunReplay({path.string(), false, false}, nowhere, nowhere);
      // Either exit code will do, since a changed recording need not play out as it was recorded.
      EXPECT_TRUE(rc == 0 || rc == 1) << rc;
      GhostRun ghost;
      std::string why;
      // A recording may be turned down as a ghost, but not without a reason.
      if (!ReplayGhost(r, ghost, why)) {
        EXPECT_FALSE(why.empty());
      }
      slowestPlay = std::max(slowestPlay, Since(t));
      longestPlayed = std::max(longestPlayed, r.ticks);
      ++played;
    }
  }
  std::fclose(nowhere);
  // Floors that keep the test from passing when Replace finds nothing to change or the decoder
  // gives one answer to everything.
  EXPECT_GT(refused, 100);
  EXPECT_GT(taken, 10);
  if (torture::LongRun() || !kSlowBuild) {
    EXPECT_EQ(longestPlayed, engine::Replay::kMaxTicks) << "the longest a recording can be was played";
  }
  if (HasFailure()) return;
  torture::Summary(torture::Cat(
      {"resealed recordings: ", std::to_string(refused + taken), " of 3 recordings with counts, "
       "clocks, frames, time scales and tick lengths changed and the checksum made again: ",
       std::to_string(refused), " refused at once naming their line (slowest ",
       Fixed(slowestRefusal * 1000, 2), " ms), ", std::to_string(taken),
       " what the game could write, ", std::to_string(played),
       " of them played back and ridden as ghosts (slowest ", Fixed(slowestPlay, 2), " s, for ",
       std::to_string(longestPlayed), " ticks)"}));
}

}  // namespace
