// The fuzz targets that need the whole game: recordings played back, and the
// window's small files read and written back (see fuzz_targets.h).
#include <stdio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "app/driver.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/text_safety.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "session/ghost_run.h"
#include "session/bests.h"
#include "session/prefs.h"

namespace fuzz_targets {

namespace fs = std::filesystem;

namespace {

// A recording may hold ten hours of ticks; the fuzzer plays the first of them.
constexpr std::int64_t kPlayedTicks = 20'000;

// Binary mode and truncation leave exactly these bytes in the file, which the later byte-for-byte
// comparisons rely on. The stream closes on return, so the data is out before a reader opens the
// path.
void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a command said on its error stream.
class Said {
 public:
  Said() : f_(open_memstream(&text_, &size_)) {}
  ~Said() {
    if (f_) std::fclose(f_);
    std::free(text_);
  }
  // The object owns both the stream and its buffer; a copy would close and free them a second
  // time.
  Said(const Said&) = delete;
  Said& operator=(const Said&) = delete;
  std::FILE* file() { return f_; }
  // The stream brings text_ and size_ up to date only on a flush or close, so the flush has to
  // come first. Building the string from size_ keeps any zero bytes in the message.
  std::string text() {
    std::fflush(f_);
    return std::string(text_ ? text_ : "", size_);
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  // Declared after text_ and size_ so that their initialisers run before open_memstream is handed
  // their addresses.
  std::FILE* f_;
};

// Opened on the first call and shared from then on, so repeated inputs do not each use up a file
// handle.
std::FILE* Nowhere() {
  static std::FILE* f = std::fopen("/dev/null", "w");
  return f;
}

// Returns "" for a sound ghost, else the first fault met. The loop runs over t and indexes d
// alongside it, so d must be at least as long.
std::string CheckGhost(const GhostRun& g) {
  if (g.track.empty()) return "a ghost without a track";
  for (std::size_t i = 0; i < g.track.t.size(); ++i) {
    if (!std::isfinite(g.track.t[i]) || !std::isfinite(g.track.d[i]))
      return "a ghost track with a number that is not finite";
    // Written as a negated greater-than so that equal times fail too: 1.0 followed by 1.0 is
    // refused. Distances are only required to be finite.
    if (i > 0 && !(g.track.t[i] > g.track.t[i - 1])) return "a ghost track whose time does not rise";
  }
  if (!std::isfinite(g.finishT) || !(g.finishT > 0)) return "a ghost without a finish time";
  return "";
}

}  // namespace

std::string ReplayPlayback(std::string_view bytes) {
  if (bytes.empty()) return "";
  const std::string file = fuzz_support::RecordingBytes(bytes);
  engine::Replay r;
  std::string error;
  if (!engine::DecodeReplay(file, r, error))
    return error.empty() ? "a refused file without a reason" : "";
  if (r.ticks > kPlayedTicks) {
    // Events are in tick order, so trimming from the back is enough. One at tick 20,001 stays, one
    // at 20,002 goes.
    r.ticks = kPlayedTicks;
    while (!r.events.empty() && r.events.back().tick > kPlayedTicks + 1) r.events.pop_back();
  }
  std::string played;
  if (!engine::EncodeReplay(r, played, error)) return "";  // names it cannot write back
  const fs::path path = fuzz_support::Folder() / "playback.replay";
  // Both commands below open this file by path, so it must hold the shortened recording before
  // either runs; the ghost check between them uses the decoded replay directly.
  WriteFile(path, played);

  // As `dragbike replay`: it plays, or stops where the scene no longer fits
  // (1), or the build has no such scene (2).
  {
    Said said;
    const int rc = RunReplay({path.string(), false, false}, Nowhere(), said.file());
    const std::string text = said.text();
    if (rc == 2 && text.find("no scene named") == std::string::npos)
      return "replay refused a recording the reader took: " + engine::Printable(text);
    if (rc != 0 && rc != 1 && rc != 2) return "replay exited " + std::to_string(rc);
    if (rc != 0 && text.empty()) return "replay stopped without a word";
  }
  // As the window's ghost.
  {
    GhostRun ghost;
    std::string why;
    if (ReplayGhost(r, ghost, why)) {
      if (std::string wrong = CheckGhost(ghost); !wrong.empty()) return wrong;
    } else if (why.empty()) {
      return "a ghost refused without a reason";
    }
  }
  // As `dragbike run --ghost`, a few ticks of a race beside it.
  {
    Said said;
    RunOptions o;
    o.ghostPath = path.string();
    o.frames = 120;
    const int rc = RunHeadless(o, "", Nowhere(), said.file());
    if (rc != 0 && rc != 2) return "run --ghost exited " + std::to_string(rc);
    // Code 2 is accepted only when the message mentions the option, which tells a refused ghost
    // from other refusals.
    if (rc == 2 && said.text().find("--ghost") == std::string::npos)
      return "run --ghost refused without naming the ghost: " + engine::Printable(said.text());
  }
  return "";
}

namespace {

// "N line(s)" of a read's one report; 0 when it said nothing of lines.
int LinesReported(const engine::CaptureLog& log) {
  for (const std::string& l : log.lines) {
    const std::size_t at = l.find(" line(s) ");
    if (at == std::string::npos) continue;
    // Walks back over the digits before the match. In "skipped 12 line(s) here" the match is at
    // 10, from stops at 8 and atoi reads 12. With no digits there, atoi meets a letter and gives
    // 0.
    std::size_t from = at;
    while (from > 0 && l[from - 1] >= '0' && l[from - 1] <= '9') --from;
    return std::atoi(l.c_str() + from);
  }
  return 0;
}

std::string BestsFile(const fs::path& folder, std::string_view bytes) {
  const fs::path file = folder / session::Bests::kFileName;
  WriteFile(file, bytes);
  engine::CaptureLog log;
  std::map<session::BestKey, session::Best> read;
  const session::BestKey probe{3, 999, true};
  std::string written;
  {
    session::Bests bests(folder.string(), &log);
    if (log.lines.size() > 1) return "the bests file was reported more than once";
    // Looks up all 8,000 keys (4 classes, 1,000 bikes, 2 distances). The size comparison after it
    // then shows whether an entry lies outside that range.
    for (int c = 0; c <= 3; ++c)
      for (int b = 0; b <= 999; ++b)
        for (bool far : {false, true})
          if (const session::Best* best = bests.Find({c, b, far})) read[{c, b, far}] = *best;
    if (bests.size() != read.size()) return "a best outside the keys the file can name";
    SlipCard slip;
    slip.quarter_et_s = 9.5;
    const bool saved = bests.Record(probe, slip, 9.5);
    // A failed save is accepted only when the store says it is not writable, and then the original
    // bytes must still be on disk.
    if (!saved) {
      if (bests.writable()) return "a bests file that was read could not be written back";
      if (ReadFile(file) != bytes) return "a bests file that was not read was changed";
      return "";
    }
    written = ReadFile(file);
  }
  engine::CaptureLog again;
  session::Bests back(folder.string(), &again);
  if (!back.writable() || again.lines.size() > 1) return "the written bests file does not read";
  // Lines that could not be read must survive the rewrite: if 3 were reported at first, 3 must be
  // reported now.
  if (LinesReported(again) != LinesReported(log)) return "unreadable lines were lost or made";
  // The expected map takes the probe as well; if the input already held that key, the entry is
  // replaced and the count stays the same.
  read[probe] = session::Best{9.5, {}, ""};
  read[probe].slip.quarter_et_s = 9.5;
  if (back.size() != read.size()) return "bests were lost or made on the way";
  // The sizes already match, so finding every expected key also rules out extra ones.
  for (const auto& [key, best] : read) {
    const session::Best* b = back.Find(key);
    if (!b || b->et != best.et || !(b->slip == best.slip) || b->replay != best.replay)
      return "a best changed on the way through the file";
  }
  // Written again unchanged, the file stays as it is.
  SlipCard slip;
  slip.quarter_et_s = 9.5;
  if (!back.Record(probe, slip, 9.5) || ReadFile(file) != written)
    return "the bests file changes each time it is written";
  return "";
}

std::string PrefsFile(const fs::path& file, std::string_view bytes) {
  WriteFile(file, bytes);
  engine::CaptureLog log;
  std::string written;
  {
    session::Prefs prefs(file.string(), &log);
    if (log.lines.size() > 1) return "frontend.cfg was reported more than once";
    prefs.SetInt("fuzz_probe", 7);
    // A save that fails is not a fault in itself, provided the file still holds the input
    // unchanged.
    if (!prefs.Save()) {
      if (ReadFile(file) != bytes) return "a frontend.cfg that was not read was changed";
      return "";
    }
    written = ReadFile(file);
  }
  engine::CaptureLog again;
  session::Prefs back(file.string(), &again);
  if (again.lines.size() > 1) return "the written frontend.cfg does not read";
  if (LinesReported(again) != LinesReported(log)) return "odd lines were lost or made";
  if (back.GetInt("fuzz_probe", 0) != 7) return "a value was lost on the way";
  // Passes through another value and ends on the saved one, so the store has seen changes yet the
  // saved file must come out byte for byte the same.
  back.SetInt("fuzz_probe", 8);
  back.SetInt("fuzz_probe", 7);
  if (!back.Save() || ReadFile(file) != written) return "frontend.cfg changes each time it is written";
  return "";
}

}  // namespace

std::string SessionFiles(std::string_view bytes) {
  const fs::path dir = fuzz_support::Folder() / "session";
  std::error_code ec;
  // Clears what the previous input left, so each result depends on its own bytes alone. The error
  // code overloads report a failure through ec instead of throwing.
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "bests", ec);
  if (std::string wrong = BestsFile(dir / "bests", bytes); !wrong.empty()) return "bests: " + wrong;
  if (std::string wrong = PrefsFile(dir / "frontend.cfg", bytes); !wrong.empty())
    return "frontend.cfg: " + wrong;
  return "";
}

}  // namespace fuzz_targets
