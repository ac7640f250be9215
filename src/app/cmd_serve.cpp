// `serve`: the online boards' HTTP server; `admin`: the local-only review
// tool on the same database; `verify-worker`: one of serve's verifier
// processes (started by serve itself).
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "app/best_play.h"
#include "app/commands.h"
#include "app/numbers.h"
#include "app/options.h"
#include "engine/text_safety.h"
#include "server/api.h"
#include "server/boards.h"
#include "server/http_server.h"
#include "server/sim_version.h"
#include "server/sql.h"
#include "server/verifier_pool.h"

namespace {

// Runs the boards' server, its admin tool and its verifier processes. Serve parses its options,
// brings the database up to date with Migrate, then wires a VerifierPool, the best-possible bounds
// and a clock into an Api that an HttpServer serves. Admin opens the same kind of database and
// carries out one command on it through server::Boards. When neither is given --db, both use
// DefaultDb, so they meet at the same file. Usage errors return 2, failures at work 1.
void PrintServeUsage(std::FILE* out) {
  std::fputs(
      "usage: dragbike serve [--listen HOST:PORT] [--db FILE | --db postgresql://...]\n"
      "                      [--verifiers N] [--behind-proxy] [--rate-limits on|off]\n"
      "  --listen HOST:PORT  where to listen (default 127.0.0.1:8787; port 0: any free one)\n"
      "  --db FILE           the boards' SQLite file (default boards.db in the game's folder)\n"
      "  --db postgresql://  a PostgreSQL database instead (libpq connection URI)\n"
      "  --verifiers N       verifier processes (default: the cores, 1 to 8)\n"
      "  --behind-proxy      take the client's address from the proxy's X-Real-IP\n"
      "  --rate-limits off   no rate limits (load tests only)\n"
      "Prints 'listening on HOST:PORT' once it takes requests; SIGINT or SIGTERM stops it.\n",
      out);
}

void PrintAdminUsage(std::FILE* out) {
  std::fputs(
      "usage: dragbike admin [--db FILE | --db postgresql://...] COMMAND\n"
      "  review                      the runs and devices that look made by a program\n"
      "  hide-run RUN                takes a run off its board (the device's next best shows)\n"
      "  approve RUN                 ranks a run held for review after all\n"
      "  hide-name DEVICE            puts the device's generated name back\n"
      "  reverify CLASS BIKE near|far [--from-sim N]\n"
      "                              races the board's runs again under the current rules\n"
      "It works on the database directly, so only where the database is reachable.\n",
      out);
}

// Picks XDG_DATA_HOME, then HOME, then the working directory; an empty variable counts as unset.
// With XDG_DATA_HOME=/data the result is /data/dragbike/dragbike/boards.db.
std::string DefaultDb() {
  std::string dir;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    dir = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    dir = std::string(h) + "/.local/share";
  else
    return "boards.db";
  // mkdir makes one level at a time, so the nested folders are created in turn. Its result is
  // ignored, since on later starts they exist already.
  for (const char* part : {"/dragbike", "/dragbike"}) {
    dir += part;
    ::mkdir(dir.c_str(), 0700);
  }
  return dir + "/boards.db";
}

// Path of the running program, which the verifier pool is given. readlink writes no terminating
// zero, so the string is built from the returned length; on failure it is empty.
std::string SelfBinary() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

// Seconds since the Unix epoch with fractions, from the wall clock, so it can jump when the system
// time is set.
double WallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The ET of the board's best possible run for a run's bike, line, tools and
// countdown. A search takes some 80 ms, so each is made once; the tools are
// sliders, so past a size the table starts again rather than grow.
class BestPossibleBounds {
 public:
  // Looks the run up and searches only on a miss. The lock is not held during the search, so other
  // threads can still use the table meanwhile. Two threads missing the same key both search, and
  // emplace keeps the first result. An empty result is stored too and not searched for again.
  std::optional<double> Of(const server::Verdict& v) {
    Key key{v.playerClass, v.bike, v.far, v.countdown, {}};
    // Tools are keyed by their bits, which gives a strict order even for NaN; 0.0 and -0.0 become
    // separate keys. The key has six slots, so v.tools must not hold more, and unused slots stay
    // 0.
    for (std::size_t i = 0; i < v.tools.size(); ++i)
      std::get<4>(key)[i] = std::bit_cast<std::uint32_t>(v.tools[i]);
    {
      std::lock_guard lock(m_);
      if (auto it = known_.find(key); it != known_.end()) return it->second;
    }
    const std::optional<double> et = BestPossibleEt(
        v.playerClass, v.bike, v.far ? 1 : 0, std::vector<float>(v.tools.begin(), v.tools.end()),
        v.countdown);
    std::lock_guard lock(m_);
    // At 65536 entries everything is dropped before the new one goes in. Results are returned by
    // value, so no caller is left holding a cleared entry.
    if (known_.size() >= kMost) known_.clear();
    known_.emplace(key, et);
    return et;
  }

 private:
  static constexpr std::size_t kMost = 1 << 16;
  using Key = std::tuple<int, int, bool, int, std::array<std::uint32_t, 6>>;
  std::mutex m_;
  // An ordered map, because std::tuple comes with a comparison but no standard hash.
  std::map<Key, std::optional<double>> known_;
};

int Bad(const char* cmd, const std::string& why) {
  std::fprintf(stderr, "dragbike %s: %s (see dragbike %s --help)\n", cmd, engine::Printable(why).c_str(), cmd);
  return 2;
}

int RunServeCommand(int argc, char** argv) {
  std::string listen = "127.0.0.1:8787", db;
  // hardware_concurrency may return 0 when it cannot tell, which the clamp turns into 1; 32 cores
  // give 8. The option itself may go up to 64.
  long long verifiers = std::clamp<long long>(std::thread::hardware_concurrency(), 1, 8);
  bool proxy = false, limits = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i], value;
    const bool inlined = options::SplitInlineValue(arg, value);
    // Makes sure value is filled, either from "--opt=value" or by consuming the next argument.
    // False means there is none; options without a value must not call it, or they would swallow
    // an argument.
    auto next = [&]() -> bool {
      if (inlined) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      PrintServeUsage(stdout);
      return 0;
    } else if (arg == "--listen") {
      if (!next()) return Bad("serve", "--listen needs HOST:PORT");
      listen = std::string(value);
    } else if (arg == "--db") {
      if (!next() || value.empty()) return Bad("serve", "--db needs a file or a postgresql:// URI");
      db = std::string(value);
    } else if (arg == "--verifiers") {
      if (!next() || !options::ParseInt(value, verifiers) || verifiers < 1 || verifiers > 64)
        return Bad("serve", "--verifiers is 1 to 64");
    } else if (arg == "--behind-proxy") {
      proxy = true;
    } else if (arg == "--rate-limits") {
      if (!next() || (value != "on" && value != "off"))
        return Bad("serve", "--rate-limits is on or off");
      limits = value == "on";
    } else {
      return Bad("serve", "unknown option '" + std::string(arg) + "'");
    }
  }
  // Split at the last colon, so a host that contains colons itself keeps them: "[::1]:8787" gives
  // the host "[::1]" and port 8787.
  const std::size_t colon = listen.rfind(':');
  long long port = -1;
  if (colon == std::string::npos || !options::ParseInt(std::string_view(listen).substr(colon + 1), port) ||
      port < 0 || port > 65535)
    return Bad("serve", "--listen wants HOST:PORT, not '" + listen + "'");
  if (db.empty()) db = DefaultDb();

  // A database that is away (restarting) is waited for, half a minute at most.
  for (int attempt = 0;; ++attempt) {
    try {
      auto sql = server::OpenSql(db);
      // The tables are brought up to date before any request is taken. This connection closes at
      // the end of the block; the server opens its own through openSql.
      server::Boards(*sql).Migrate();
      break;
    } catch (const server::DbError& e) {
      // Only an error marked as away is retried. Attempts 0 to 149 each sleep 200 ms, 30 s in all,
      // and the next failure gives up; time spent connecting comes on top.
      if (!e.away || attempt >= 150) {
        std::fprintf(stderr, "dragbike serve: %s\n", engine::Printable(e.what()).c_str());
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  // Declared before api and http on purpose: the callbacks below hold references to pool and
  // bounds, and locals are destroyed in reverse order, so the server goes first.
  server::VerifierPool pool({SelfBinary(), static_cast<int>(verifiers), 64, 5});
  server::ApiOptions ao;
  ao.sim = server::kSimVersion;
  ao.limits = limits;
  ao.verify = [&pool](std::string_view bytes) { return pool.Verify(bytes); };
  BestPossibleBounds bounds;
  ao.bestPossible = [&bounds](const server::Verdict& v) { return bounds.Of(v); };
  ao.now = WallNow;
  const server::Api api(std::move(ao));
  server::HttpOptions ho;
  ho.host = listen.substr(0, colon);
  ho.port = static_cast<unsigned short>(port);
  ho.trustProxy = proxy;
  ho.submitWorkers = static_cast<int>(verifiers) * 2;
  // Captures db by value, so the callback does not depend on the local string. Each call opens a
  // new connection.
  ho.openSql = [db] { return server::OpenSql(db); };
  server::HttpServer http(std::move(ho), api);
  try {
    // Listening is a step of its own before Run, so a port that cannot be had is reported, and the
    // line below can print the real port when 0 was asked for.
    http.Listen();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dragbike serve: cannot listen on %s: %s\n", engine::Printable(listen).c_str(),
                 e.what());
    return 1;
  }
  std::printf("listening on %s:%u\n", listen.substr(0, colon).c_str(), http.port());
  // Into a pipe stdout is buffered, and Run does not return while serving; without the flush a
  // program waiting for this line would not see it.
  std::fflush(stdout);
  http.Run();
  return 0;
}

// Options may stand anywhere among the command's words, which are gathered in args first. Values
// are taken only as separate arguments here: "--db=FILE" is refused as unknown, unlike in serve.
int RunAdminCommand(int argc, char** argv) {
  std::string db;
  std::vector<std::string> args;
  long long fromSim = server::kSimVersion;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintAdminUsage(stdout);
      return 0;
    } else if (arg == "--db" && i + 1 < argc) {
      db = argv[++i];
    } else if (arg == "--from-sim" && i + 1 < argc) {
      // Parsed for every command, but only reverify uses it; it defaults to the current version.
      if (!options::ParseInt(argv[++i], fromSim) || fromSim < 1)
        return Bad("admin", "--from-sim is a version number");
    } else if (arg.starts_with("-")) {
      // This also catches negative numbers, so "hide-run -5" ends here as an unknown option, as
      // does a --db or --from-sim without a value.
      return Bad("admin", "unknown option '" + std::string(arg) + "'");
    } else {
      args.emplace_back(arg);
    }
  }
  if (args.empty()) return Bad("admin", "which command?");
  if (db.empty()) db = DefaultDb();
  try {
    auto sql = server::OpenSql(db);
    server::Boards boards(*sql);
    boards.Migrate();
    const std::string& cmd = args[0];
    long long id = 0;
    // Each command is matched together with its number of words, so a known command with one too
    // many or too few falls through to "unknown command" at the end.
    if (cmd == "review" && args.size() == 1) {
      const auto items = boards.Review(WallNow());
      for (const auto& item : items)
        std::printf("device %lld %s%s: %s\n", static_cast<long long>(item.device),
                    engine::Printable(item.name).c_str(),
                    item.run ? (" run " + std::to_string(item.run)).c_str() : "", item.why.c_str());
      std::printf("%zu to review\n", items.size());
      return 0;
    }
    if ((cmd == "hide-run" || cmd == "hide-name") && args.size() == 2) {
      if (!options::ParseInt(args[1], id)) return Bad("admin", cmd + " wants a number");
      const bool done = cmd == "hide-run" ? boards.HideRun(id) : boards.HideName(id);
      // False from either call is reported as no such run or device and returns 1, so scripts can
      // tell it from a mistyped command.
      if (!done) {
        std::fprintf(stderr, "dragbike admin: no %s %lld\n", cmd == "hide-run" ? "run" : "device", id);
        return 1;
      }
      std::printf("%s %lld hidden\n", cmd == "hide-run" ? "run" : "the name of device", id);
      return 0;
    }
    if (cmd == "approve" && args.size() == 2) {
      if (!options::ParseInt(args[1], id)) return Bad("admin", "approve wants a number");
      if (!boards.ApproveRun(id)) {
        std::fprintf(stderr, "dragbike admin: no run %lld held for review\n", id);
        return 1;
      }
      std::printf("run %lld ranked\n", id);
      return 0;
    }
    if (cmd == "reverify" && args.size() == 4) {
      long long cls = 0, bike = 0;
      // The bike is checked before Reverify is called, so a class and bike pair the game lacks
      // never reaches the boards.
      if (!options::ParseInt(args[1], cls) || !options::ParseInt(args[2], bike) ||
          !server::BikeExists(static_cast<int>(cls), static_cast<int>(bike)) ||
          (args[3] != "near" && args[3] != "far"))
        return Bad("admin", "reverify wants CLASS BIKE near|far of a bike the game has");
      // A table for this one call: runs with the same bike, line, tools and countdown share one
      // search.
      BestPossibleBounds bounds;
      const auto [kept, dropped] = boards.Reverify(
          {server::kSimVersion, static_cast<int>(cls), static_cast<int>(bike), args[3] == "far"},
          static_cast<int>(fromSim), [&bounds](const server::Verdict& v) { return bounds.Of(v); });
      std::printf("%d raced again and ranked, %d dropped\n", kept, dropped);
      return 0;
    }
    return Bad("admin", "unknown command '" + cmd + "'");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dragbike admin: %s\n", engine::Printable(e.what()).c_str());
    return 1;
  }
}

int RunVerifyWorkerCommand(int argc, char** argv) {
  if (argc > 1) {
    // Help goes to stdout with 0; any other argument gets the same text on stderr with 2, and no
    // worker is started.
    const bool help = std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h";
    std::fputs("dragbike verify-worker: one of serve's verifier processes, started by serve itself; "
               "it takes no options\n",
               help ? stdout : stderr);
    return help ? 0 : 2;
  }
  return server::RunVerifyWorker();
}

}  // namespace

static CommandRegistration serveCommand("serve", "the online boards' server", &RunServeCommand);
static CommandRegistration adminCommand("admin", "review and hide runs on the boards' database",
                                        &RunAdminCommand);
static CommandRegistration workerCommand("verify-worker", nullptr, &RunVerifyWorkerCommand);
