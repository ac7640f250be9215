// `play` (the default): the game in a window. docs/play.md lists the keys.
#ifdef DRAGBIKE_HAVE_SDL

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/commands.h"
#include "app/numbers.h"
#include "platform/curl/curl_transport.h"
#include "platform/sdl/frontend.h"

namespace {

// Turns the arguments of the windowed game into a sdlfront::PlayOptions and hands it to
// sdlfront::RunWindowed, whose result is the command's return value. Arguments are read left to
// right; the first refused one prints to stderr and returns 2, and help returns 0, both before the
// window is started. The static objects at the end register the handler while the program
// initialises, and the code is only built when DRAGBIKE_HAVE_SDL is defined.
void Usage(std::FILE* f) {
  std::fprintf(f,
               "usage: dragbike [play] [--size WxH] [--fullscreen] [--mute] [--store FILE]\n"
               "                [--seed N] [--overlay] [--frames N]\n"
               "  --size        window size (default 1280x720); the window can be resized\n"
               "  --store       settings file (default settings.db in the per-user folder)\n"
               "  --seed        fixed seed for the game's random draws (default: new each start)\n"
               "  --overlay     start with the frame-time overlay shown (F1 toggles it)\n"
               "  --frames      quit after N frames (smoke tests)\n");
}

int RunPlayCommand(int argc, char** argv) {
  sdlfront::PlayOptions o;
  // The boards' server: DRAGBIKE_SERVER, or `dragbike serve` on this machine.
  const char* server = std::getenv("DRAGBIKE_SERVER");
  // Static because o.transport keeps only its address, so the object has to outlive the options.
  // An empty variable counts as unset.
  static curlnet::CurlTransport transport(server && *server ? server : "http://127.0.0.1:8787");
  o.transport = &transport;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but comes last matches none of the value branches and ends in
    // the final else, which is why that message also says "missing value".
    bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--overlay") {
      o.overlay = true;
    } else if (a == "--size" && hasValue) {
      const char* v = argv[++i];
      int w = 0, h = 0;
      // The lower bound of 120 is the one for the height; the width has its own of 160, so 160x120
      // passes and 150x120 is refused.
      if (!cli::ParseSize(v, 120, 16384, w, h) || w < 160) {
        std::fprintf(stderr,
                     "dragbike play: --size: '%s' is not WIDTHxHEIGHT within 160x120 .. "
                     "16384x16384 (for example 1280x720)\n",
                     engine::Printable(v).c_str());
        return 2;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--store" && hasValue) {
      o.storePath = argv[++i];
    } else if ((a == "--seed" || a == "--frames") && hasValue) {
      const char* v = argv[++i];
      std::uint64_t seed = 0;
      long long n = 0;
      if (a == "--seed" ? !engine::ParseUnsigned(v, seed)
                        : !engine::ParseWhole(v, 0, 1'000'000'000'000LL, n)) {
        std::fprintf(stderr, "dragbike play: %s: '%s' is not a whole number >= 0\n", a.c_str(),
                     engine::Printable(v).c_str());
        return 2;
      }
      if (a == "--seed") {
        o.seed = seed;
        // A separate flag, since 0 is a seed the user may ask for and could not mark "none given".
        o.seedGiven = true;
      } else {
        o.frames = n;
      }
    } else {
      std::fprintf(
          stderr,
          "dragbike play: unknown option or missing value '%s' (see dragbike play --help)\n",
          engine::Printable(a).c_str());
      return 2;
    }
  }
  return sdlfront::RunWindowed(o);
}

}  // namespace

static DefaultCommand playIsDefault("play", 10);
static CommandRegistration playCommand("play", "the game in a window (the default)",
                                       &RunPlayCommand);

#endif  // DRAGBIKE_HAVE_SDL
