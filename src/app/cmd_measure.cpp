// `measure`: level, pitch and brightness of a WAV file, window by window, or
// per gear against the trace of the run that rendered it:
//   dragbike run --mode solo --bot 0.8 --trace --wav race.wav > race.jsonl
//   dragbike measure race.wav --trace race.jsonl
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/numbers.h"
#include "engine/file_read.h"
#include "sound/analysis.h"
#include "sound/offline.h"

namespace {

constexpr double kMinHz = 40, kMaxHz = 1200;
constexpr double kLastTime = 86400;  // a run's --limit at most
// A race's --trace is a few megabytes; an hour of --trace-all is still below this.
constexpr std::size_t kMaxTraceBytes = std::size_t{1} << 30;

void Usage(std::FILE* f) {
  std::fputs(
      "usage: dragbike measure FILE.wav [--step SECONDS] [--trace FILE] [--bike player|ai]\n"
      "  without --trace: one line per window of --step seconds (default 0.05):\n"
      "    t, rms, pitch (Hz, an autocorrelation estimate), clarity, centroid (Hz)\n"
      "  with --trace (the JSON lines of the `dragbike run --trace` that wrote FILE):\n"
      "    the pitch over the last half of every speed step of the bike up to its\n"
      "    finish, and per gear the shift's dip (its first step), the lowest and\n"
      "    highest pitch of the other steps and their span in octaves\n",
      f);
}

// A number field of one JSON line: "key":value, within lo .. hi (a trace is
// read from a file: a number no run writes is not taken).
bool Field(const std::string& line, const char* key, double lo, double hi, double& out) {
  const std::string k = std::string("\"") + key + "\":";
  const size_t at = line.find(k);
  if (at == std::string::npos) return false;
  const std::size_t from = at + k.size();
  const std::size_t to = line.find_first_of(",}", from);
  if (to == std::string::npos) return false;
  return engine::ParseReal(std::string_view(line).substr(from, to - from), lo, hi, out);
}

struct Window {
  double rms;
  sound::Pitch pitch;
  double centroid;
};

Window Measure(const std::vector<float>& x, int rate, double from, double to) {
  const size_t a = static_cast<size_t>(std::max(0.0, from * rate));
  const size_t b = std::min(x.size(), static_cast<size_t>(std::max(0.0, to * rate)));
  Window w{0, {}, 0};
  if (b <= a) return w;
  w.rms = sound::Rms(&x[a], b - a);
  w.pitch = sound::EstimatePitch(&x[a], b - a, rate, kMinHz, kMaxHz);
  w.centroid = sound::SpectralCentroid(&x[a], b - a, rate);
  return w;
}

int RunMeasureCommand(int argc, char** argv) {
  std::string wav, tracePath, bike = "player";
  double step = 0.05;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "dragbike measure: %s needs %s\n", engine::Printable(argv[i]).c_str(),
                     what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else if (a == "--step") {
      const char* v = value("a number of seconds");
      if (!engine::ParseReal(v, 0.01, 10, step)) {
        std::fprintf(stderr, "dragbike measure: --step: '%s' is not 0.01..10 seconds\n",
                     engine::Printable(v).c_str());
        return 2;
      }
    } else if (a == "--trace") {
      tracePath = value("a file");
    } else if (a == "--bike") {
      bike = value("player or ai");
      if (bike != "player" && bike != "ai") {
        std::fprintf(stderr, "dragbike measure: --bike: '%s' is not player or ai\n",
                     engine::Printable(bike).c_str());
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "dragbike measure: unknown option '%s'\n",
                   engine::Printable(argv[i]).c_str());
      return 2;
    } else if (wav.empty()) {
      wav = std::string(a);
    } else {
      std::fprintf(stderr, "dragbike measure: one WAV file only ('%s')\n",
                   engine::Printable(argv[i]).c_str());
      return 2;
    }
  }
  if (wav.empty()) {
    Usage(stderr);
    return 2;
  }
  std::vector<float> x;
  int rate = 0;
  std::string error;
  if (!sound::ReadWav(wav, x, rate, error)) {
    std::fprintf(stderr, "dragbike measure: %s\n", engine::Printable(error).c_str());
    return 2;
  }

  if (tracePath.empty()) {
    const double length = static_cast<double>(x.size()) / rate;
    // Counted in whole windows: a float counter drifts over a long file.
    const long windows = step > 0 ? static_cast<long>((length + 1e-9) / step) : 0;
    for (long i = 0; i < windows; ++i) {
      const double t = static_cast<double>(i) * step;
      const Window w = Measure(x, rate, t, t + step);
      std::printf(
          "{\"event\":\"window\",\"t\":%.3f,\"rms\":%.5f,\"pitch\":%.1f,\"clarity\":%.2f,"
          "\"centroid\":%.0f}\n",
          t, w.rms, w.pitch.hz, w.pitch.clarity, w.centroid);
    }
    return 0;
  }

  std::string trace;
  engine::ReadFailure failure;
  if (!engine::ReadPlainFile(tracePath, {kMaxTraceBytes, "a trace this reads"}, trace, failure)) {
    std::fprintf(stderr, "dragbike measure: --trace: %s\n", engine::Printable(failure.message).c_str());
    return 2;
  }
  struct Gear {
    int steps = 0;
    double dip = 0;  // the shift's step, the first of the gear
    double low = 1e9, high = 0;  // the other steps
  };
  struct Step {
    double t;
    int gear;
    Window w;
  };
  std::vector<Step> steps;
  const std::string want = "\"bike\":\"" + bike + "\"";
  for (std::size_t from = 0, to; from < trace.size(); from = to + 1) {
    to = std::min(trace.find('\n', from), trace.size());
    const std::string line = trace.substr(from, to - from);
    if (line.find(want) == std::string::npos) continue;
    double t = 0, gear = 0;
    // Over the line the running loop falls silent: the gears end there, and
    // a step whose samples reach past it is not the loop's.
    if (line.find("\"event\":\"contact\"") != std::string::npos &&
        line.find("\"line\":\"Vach_Dich\"") != std::string::npos &&
        Field(line, "t", 0, kLastTime, t)) {
      while (!steps.empty() && steps.back().t + 0.1 > t) steps.pop_back();
      break;
    }
    if (line.find("\"event\":\"step\"") == std::string::npos ||
        !Field(line, "t", 0, kLastTime, t) || !Field(line, "gear", 0, 99, gear))
      continue;
    // The step's pitch is written at t; by its second half the glide is over.
    steps.push_back({t, static_cast<int>(gear), Measure(x, rate, t + 0.045, t + 0.1)});
  }
  std::map<int, Gear> gears;
  for (const Step& st : steps) {
    std::printf("{\"event\":\"step\",\"t\":%.3f,\"gear\":%d,\"pitch\":%.1f,\"clarity\":%.2f}\n", st.t,
                st.gear, st.w.pitch.hz, st.w.pitch.clarity);
    Gear& g = gears[st.gear];
    if (g.steps++ == 0 && st.gear > 1) {
      g.dip = st.w.pitch.hz;
      continue;
    }
    if (st.w.pitch.hz <= 0) continue;
    g.low = std::min(g.low, st.w.pitch.hz);
    g.high = std::max(g.high, st.w.pitch.hz);
  }
  for (const auto& [n, g] : gears) {
    if (g.high <= 0) continue;
    std::printf(
        "{\"event\":\"gear\",\"gear\":%d,\"steps\":%d,\"shift_dip_hz\":%.1f,\"low_hz\":%.1f,"
        "\"high_hz\":%.1f,\"octaves\":%.2f}\n",
        n, g.steps, g.dip, g.low, g.high, std::log2(g.high / g.low));
  }
  return 0;
}

}  // namespace

static CommandRegistration measureCommand("measure",
                                          "level and pitch of a WAV file, or per gear of a run",
                                          &RunMeasureCommand);
