// `replay`: plays a recorded race back headless, bit for bit (see
// docs/commands.md, "Replays").
#include <cstdio>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "app/driver.h"
#include "app/numbers.h"

namespace {

// Collects the arguments of a headless replay in ReplayOptions and passes them to RunReplay along
// with the output and error streams. Usage errors return 2 before the replay starts; otherwise
// RunReplay's result is returned.
void PrintReplayUsage(std::FILE* out) {
  std::fputs(
      "usage: dragbike replay FILE [--trace] [--trace-all]\n"
      "  FILE         a recording (dragbike run --record, or a race played in the window)\n"
      "  --trace      JSON line per speed step and event, as dragbike run --trace\n"
      "  --trace-all  also the engine-sound mixer writes\n",
      out);
}

int RunReplayCommand(int argc, char** argv) {
  ReplayOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintReplayUsage(stdout);
      return 0;
    }
    if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--trace-all") {
      // The fuller trace switches the plain one on too, so the order of the two options does not
      // matter.
      o.trace = o.traceAll = true;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      // A lone "-" is one character long, so it passes this test and is taken as the path.
      std::fprintf(stderr, "dragbike replay: unknown option '%s' (see dragbike replay --help)\n",
                   engine::Printable(argv[i]).c_str());
      return 2;
    } else if (o.path.empty()) {
      o.path = std::string(arg);
    } else {
      std::fprintf(stderr, "dragbike replay: one recording at a time, not also '%s'\n",
                   engine::Printable(argv[i]).c_str());
      return 2;
    }
  }
  // Also reached when the only path given was an empty string, because emptiness is what marks the
  // path as missing.
  if (o.path.empty()) {
    std::fprintf(stderr, "dragbike replay: which recording? (dragbike replay FILE)\n");
    return 2;
  }
  return RunReplay(o, stdout, stderr);
}

}  // namespace

static CommandRegistration replayCommand("replay", "play a recorded race back headless",
                                         &RunReplayCommand);
