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

// The range in which a pitch is looked for. Measure raises the lower end for windows too short to
// hold it.
constexpr double kMinHz = 40, kMaxHz = 1200;
constexpr double kLastTime = 86400;  // a run's --limit at most
// A race's --trace is a few megabytes; an hour of --trace-all is still below this.
constexpr std::size_t kMaxTraceBytes = std::size_t{1} << 30;

void Usage(std::FILE* f) {
  std::fputs(
      "usage: dragbike measure FILE.wav [--step SECONDS] [--from S --to S] [--trace FILE]\n"
      "                        [--bike player|ai]\n"
      "  without --trace: one line per window of --step seconds (default 0.05):\n"
      "    t, rms, pitch (Hz, an autocorrelation estimate, down to what the window holds\n"
      "    two periods of), clarity, centroid (Hz),\n"
      "    dc (the mean) and balance (right over left, dB)\n"
      "  --from S --to S: one line for that stretch instead: its level, dc, balance,\n"
      "    pitch, spectral flatness (150 Hz to 6 kHz: 0 a pure tone, about 0.56 white\n"
      "    noise), cycle-to-cycle jitter and shimmer (fractions) and the spread of its\n"
      "    10 ms levels (dB)\n"
      "  with --trace (the JSON lines of the `dragbike run --trace` that wrote FILE):\n"
      "    the pitch over the last half of every speed step of the bike up to its\n"
      "    finish, per gear the shift's dip (its first step), the lowest and highest\n"
      "    pitch of the other steps (but a step a shift cuts short) and their span\n"
      "    in octaves, and per shift how soon the note falls by a tenth (ms after\n"
      "    the shift's tick) and how deep the level dips within 120 ms (dB)\n",
      f);
}

// A number field of one JSON line: "key":value, within lo .. hi (a trace is
// read from a file: a number no run writes is not taken).
bool Field(const std::string& line, const char* key, double lo, double hi, double& out) {
  // The quotes and colon are part of what is searched for, so "t" can't match inside "to" or
  // "event". Only the first match on the line counts.
  const std::string k = std::string("\"") + key + "\":";
  const size_t at = line.find(k);
  if (at == std::string::npos) return false;
  const std::size_t from = at + k.size();
  // The number ends at the next comma or brace. A line cut off before either is refused, so half a
  // number is never taken for a whole one.
  const std::size_t to = line.find_first_of(",}", from);
  if (to == std::string::npos) return false;
  return engine::ParseReal(std::string_view(line).substr(from, to - from), lo, hi, out);
}

struct Window {
  double rms;
  sound::Pitch pitch;
  double centroid;
};

// Sample indices, with `a` included and `b` not.
struct Span {
  size_t a, b;
};
// Turns seconds into samples and keeps both ends inside the file, with b never below a. At 44100
// Hz, 0.05 to 0.10 s is 2205 to 4410; a stretch wholly past the end comes back empty.
Span SpanOf(const std::vector<float>& x, int rate, double from, double to) {
  const size_t a = std::min(x.size(), static_cast<size_t>(std::max(0.0, from * rate)));
  const size_t b = std::min(x.size(), static_cast<size_t>(std::max(0.0, to * rate)));
  return {a, std::max(a, b)};
}

Window Measure(const std::vector<float>& x, int rate, double from, double to) {
  const Span s = SpanOf(x, rate, from, to);
  Window w{0, {}, 0};
  // An empty window keeps its zeros. Going on would index x[s.a], which may lie one past the last
  // sample.
  if (s.b <= s.a) return w;
  w.rms = sound::Rms(&x[s.a], s.b - s.a);
  // A window holds two periods of the lowest pitch it can find.
  const double lowest = std::max(kMinHz, 2.0 * rate / (static_cast<double>(s.b - s.a) - 6));
  // At 44100 Hz a 0.05 s window has 2205 samples, so the search starts at 88200 / 2199, about 40.1
  // Hz. A 0.01 s window has 441 and can't look below about 203 Hz.
  w.pitch = sound::EstimatePitch(&x[s.a], s.b - s.a, rate, lowest, kMaxHz);
  w.centroid = sound::SpectralCentroid(&x[s.a], s.b - s.a, rate);
  return w;
}

// Right over left in dB; 0 when either side is silent.
double Balance(const std::vector<float>& l, const std::vector<float>& r, Span s) {
  const double left = sound::Rms(l.data() + s.a, s.b - s.a),
               right = sound::Rms(r.data() + s.a, s.b - s.a);
  // Positive means the right side is louder: twice the left's level is about +6 dB. The floor
  // keeps silence out of the division and the logarithm.
  return left > 1e-9 && right > 1e-9 ? 20 * std::log10(right / left) : 0;
}

// Measures in one of three ways: one stretch with --from and --to, per gear with --trace,
// otherwise window by window. Each way prints JSON lines and returns 0; bad arguments and
// unreadable files return 2.
int RunMeasureCommand(int argc, char** argv) {
  std::string wav, tracePath, bike = "player";
  // -1 marks --from and --to as not given, which works because the parser accepts only values from
  // 0 up.
  double step = 0.05, from = -1, to = -1;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Steps `i` on to the value, which is why the --from and --to error finds the option's name at
    // argv[i - 1]. With nothing left it ends the process with 2 rather than returning.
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
    } else if (a == "--from" || a == "--to") {
      const char* v = value("a number of seconds");
      double& out = a == "--from" ? from : to;
      if (!engine::ParseReal(v, 0, kLastTime, out)) {
        std::fprintf(stderr, "dragbike measure: %s: '%s' is not 0..%.0f seconds\n", argv[i - 1],
                     engine::Printable(v).c_str(), kLastTime);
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
  // The first test catches one given without the other, the second a stretch that is empty or runs
  // backwards.
  if ((from >= 0) != (to >= 0) || (from >= 0 && to <= from)) {
    std::fprintf(stderr, "dragbike measure: --from and --to go together, --to after --from\n");
    return 2;
  }
  if (from >= 0 && !tracePath.empty()) {
    std::fprintf(
        stderr,
        "dragbike measure: --from/--to measure a stretch; --trace the gears: one or the other\n");
    return 2;
  }
  std::vector<float> left, right;
  int rate = 0;
  std::string error;
  if (!sound::ReadWav(wav, left, right, rate, error)) {
    std::fprintf(stderr, "dragbike measure: %s\n", engine::Printable(error).c_str());
    return 2;
  }
  std::vector<float> x(left.size());
  // Pitch and level are taken from the mean of both channels, so sound in opposite phase cancels:
  // 0.4 and -0.4 give 0. Balance goes back to the separate channels for that reason.
  for (size_t i = 0; i < x.size(); ++i) x[i] = 0.5f * (left[i] + right[i]);

  if (from >= 0) {
    const Span sp = SpanOf(x, rate, from, to);
    // rate / 20 is 50 ms of samples, room for two periods of the 40 Hz the pitch search starts at.
    // The span is already cut to the file, so a long stretch that starts near the end can fail
    // here too.
    if (sp.b - sp.a < static_cast<size_t>(rate / 20)) {
      std::fprintf(
          stderr,
          "dragbike measure: the stretch %.3f..%.3f s holds under 50 ms of the file's %.3f s\n",
          from, to, static_cast<double>(x.size()) / rate);
      return 2;
    }
    const float* p = x.data() + sp.a;
    const size_t n = sp.b - sp.a;
    const sound::Pitch pitch = sound::EstimatePitch(p, n, rate, kMinHz, kMaxHz);
    const sound::CycleVariation cycles = sound::CycleToCycle(p, n, rate, kMinHz, kMaxHz);
    std::printf(
        "{\"event\":\"stretch\",\"from\":%.3f,\"to\":%.3f,\"rms\":%.5f,\"dc\":%.5f,"
        "\"balance\":%.2f,\"pitch\":%.1f,\"clarity\":%.2f,\"flatness\":%.4f,\"cycles\":%d,"
        "\"jitter\":%.4f,\"shimmer\":%.4f,\"spread_db\":%.2f}\n",
        from, to, sound::Rms(p, n), sound::Mean(p, n), Balance(left, right, sp), pitch.hz,
        pitch.clarity, sound::SpectralFlatness(p, n, rate, 150, 6000), cycles.cycles, cycles.jitter,
        cycles.shimmer, sound::LevelSpreadDb(p, n, rate));
    return 0;
  }

  if (tracePath.empty()) {
    const double length = static_cast<double>(x.size()) / rate;
    // Counted in whole windows: a float counter drifts over a long file.
    const long windows = step > 0 ? static_cast<long>((length + 1e-9) / step) : 0;
    // Only whole windows are printed: 1.03 s in steps of 0.05 gives 20, and the last 0.03 s is
    // left out.
    for (long i = 0; i < windows; ++i) {
      const double t = static_cast<double>(i) * step;
      const Window w = Measure(x, rate, t, t + step);
      const Span sp = SpanOf(x, rate, t, t + step);
      std::printf(
          "{\"event\":\"window\",\"t\":%.3f,\"rms\":%.5f,\"pitch\":%.1f,\"clarity\":%.2f,"
          "\"centroid\":%.0f,\"dc\":%.5f,\"balance\":%.2f}\n",
          t, w.rms, w.pitch.hz, w.pitch.clarity, w.centroid,
          sound::Mean(x.data() + sp.a, sp.b - sp.a), Balance(left, right, sp));
    }
    return 0;
  }

  std::string trace;
  engine::ReadFailure failure;
  if (!engine::ReadPlainFile(tracePath, {kMaxTraceBytes, "a trace this reads"}, trace, failure)) {
    std::fprintf(stderr, "dragbike measure: --trace: %s\n", engine::Printable(failure.message).c_str());
    return 2;
  }
  // `low` starts very high and `high` at 0, so the first usable pitch replaces both. A `high`
  // still at 0 marks a gear that had none.
  struct Gear {
    int steps = 0;
    double dip = 0;  // the shift's step, the first of the gear
    double low = 1e9, high = 0;  // the other steps
  };
  // `t` is when the speed step ran; its note is taken to last until t + 0.1, when the next is due.
  struct Step {
    double t;
    int gear;
    Window w;
  };
  std::vector<Step> steps;
  struct Shift {
    double t;
    int to;
  };
  std::vector<Shift> shifts;
  const std::string want = "\"bike\":\"" + bike + "\"";
  // Takes the trace a line at a time; a last line without a newline is read as well, since `to`
  // then becomes the trace's size.
  for (std::size_t from = 0, to; from < trace.size(); from = to + 1) {
    to = std::min(trace.find('\n', from), trace.size());
    const std::string line = trace.substr(from, to - from);
    // Both bikes share the trace, so lines of the other one are passed over, its finish included.
    if (line.find(want) == std::string::npos) continue;
    double t = 0, gear = 0;
    if (line.find("\"event\":\"shift\"") != std::string::npos &&
        Field(line, "t", 0, kLastTime, t) && Field(line, "to", 0, 99, gear)) {
      shifts.push_back({t, static_cast<int>(gear)});
      continue;
    }
    // Over the line the running loop falls silent: the gears end there, and
    // a step whose samples reach past it is not the loop's.
    if (line.find("\"event\":\"contact\"") != std::string::npos &&
        line.find("\"line\":\"Vach_Dich\"") != std::string::npos &&
        Field(line, "t", 0, kLastTime, t)) {
      while (!steps.empty() && steps.back().t + 0.1 > t) steps.pop_back();
      // Ends the reading, so shifts logged after the finish are dropped too. With contact at 12.34
      // s, a step at 12.30 has been removed because it would last until 12.40, while one at 12.20
      // stays.
      break;
    }
    if (line.find("\"event\":\"step\"") == std::string::npos ||
        !Field(line, "t", 0, kLastTime, t) || !Field(line, "gear", 0, 99, gear))
      continue;
    // The step's pitch is written at t; by its second half the glide is over.
    steps.push_back({t, static_cast<int>(gear), Measure(x, rate, t + 0.045, t + 0.1)});
  }
  // A step whose samples come after a shift is heard at the shift's note:
  // it belongs to neither gear's climb.
  auto shifted = [&](const Step& st) {
    // Both ends are left out: for a step at 3.0 s a shift at 3.05 counts, but one at 3.0 or 3.1
    // does not. The 1e-6 absorbs rounding in the sum, so a shift on the next step's tick isn't
    // counted here.
    for (const Shift& sh : shifts)
      if (sh.t > st.t && sh.t < st.t + 0.1 - 1e-6) return true;
    return false;
  };
  std::map<int, Gear> gears;
  for (const Step& st : steps) {
    std::printf("{\"event\":\"step\",\"t\":%.3f,\"gear\":%d,\"pitch\":%.1f,\"clarity\":%.2f}\n", st.t,
                st.gear, st.w.pitch.hz, st.w.pitch.clarity);
    Gear& g = gears[st.gear];
    // Counts every step while testing for the first. Above gear 1 that first step holds the
    // shift's dip and stays out of low and high; gear 1 has no shift before it, so its first step
    // joins the climb.
    if (g.steps++ == 0 && st.gear > 1) {
      g.dip = st.w.pitch.hz;
      continue;
    }
    // A pitch of 0, which an empty window gives, would pull `low` to 0 and spoil the octave span.
    if (st.w.pitch.hz <= 0 || shifted(st)) continue;
    g.low = std::min(g.low, st.w.pitch.hz);
    g.high = std::max(g.high, st.w.pitch.hz);
  }
  // A shift's tick renders the samples up to its time, from a tick before it.
  for (const Shift& sh : shifts) {
    const size_t at = static_cast<size_t>(std::max(0.0, sh.t * rate));
    // The trace may run on past the end of the WAV, and such a shift has no samples to measure.
    if (at >= x.size()) continue;
    const double fall = sound::PitchFallDelay(x.data(), x.size(), rate, at, 0.1, 0.25);
    // A negative delay is printed as a plain -1 rather than scaled to milliseconds; 0.018 s prints
    // as 18.0.
    std::printf("{\"event\":\"shift\",\"t\":%.3f,\"to\":%d,\"fall_ms\":%.1f,\"dip_db\":%.1f}\n",
                sh.t, sh.to, fall < 0 ? -1.0 : fall * 1000,
                sound::LevelDipDb(x.data(), x.size(), rate, at, 0.12));
  }
  // The map is ordered by gear number, so gears print from the lowest up.
  for (const auto& [n, g] : gears) {
    // Without a usable pitch the ratio below would be 0 over 1e9 and its logarithm not finite.
    // Otherwise a climb from 100 to 200 Hz prints as 1.00 octave.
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
