// `layout`: where a screen's labels, controls and bikes are, in CSS px, as
// one JSON object; headless (no SDL). A scene is played from an input script
// up to a moment, as `shot` plays it, and measured instead of drawn.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/scene_moment.h"
#include "app/numbers.h"
#include "app/player_flags.h"
#include "engine/game.h"
#include "engine/text_safety.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "render/font_metrics.h"
#include "layout/screen_layout.h"
#include "scenes/scenes.h"

namespace {

// An empty `inputs` means no script is played, and an empty `store` means a fresh one in memory.
// Sizes stay in CSS px here and become device pixels only when the screen is measured.
struct LayoutOptions {
  std::string scene = kStartupScene;
  std::string inputs;
  std::string store;
  double at = 0;
  int w = 844, h = 390;  // CSS px
  double dpr = 1;
  unsigned long long seed = 1;
  bool canQuit = false;
  engine::PlayerOptions player;
};

void Usage(std::FILE* f) {
  std::fprintf(
      f,
      "usage: dragbike layout [--scene NAME] [--inputs FILE --at SECONDS] [--size WxH] [--dpr D]\n"
      "                       [--store FILE] [--seed N] [--desktop] [--mph] [--feet] [--mirrored]\n"
      "  --scene    scene to load (default %s; the menu is MenuGame, the race 2k)\n"
      "  --inputs   control script, one \"<seconds> press|release|tap|set <control> [v]\" a line\n"
      "  --at       game seconds (unscaled) to run before the screen is measured (default 0)\n"
      "  --size     the screen in CSS px (default 844x390, a phone held sideways)\n"
      "  --dpr      device pixels per CSS px (default 1)\n"
      "  --store    settings file to use (default: a fresh store in memory)\n"
      "  --desktop  the desktop's screens (a QUIT control, no QUALITY); default the browser's\n"
      "prints one JSON object: \"labels\" (name, text, rect and the letters' box \"ink\"\n"
      "as [x,y,w,h] in CSS px, cap_height and font_px in CSS px), \"controls\" (name,\n"
      "rect, interactable) and \"bikes\" (in a race player and opponent, on a menu screen\n"
      "the bike on show by its name: shown, in_view, rect on screen). While an advert is\n"
      "up only its own parts are listed.\n",
      kStartupScene);
  std::fputs(player_flags::kUsage, f);
}

// Fills `o` over its defaults; when an option is repeated the last one wins. On false `err` holds
// the reason and `o` may be half filled. Help does not return at all: it prints and ends the
// process with 0.
bool Parse(int argc, char** argv, LayoutOptions& o, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = nullptr;
    // Moves `i` on to the option's value, so the loop doesn't read it as an option of its own.
    // Whatever follows is taken, even if it starts with dashes.
    auto value = [&] {
      if (i + 1 >= argc) {
        err = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (player_flags::Take(a, o.player)) {
    } else if (a == "--desktop") {
      o.canQuit = true;
    } else if (a == "--scene") {
      if (!value()) return false;
      o.scene = v;
    } else if (a == "--inputs") {
      if (!value()) return false;
      o.inputs = v;
    } else if (a == "--store") {
      if (!value()) return false;
      o.store = v;
    } else if (a == "--at") {
      if (!value()) return false;
      if (!engine::ParseReal(v, 0, 3600, o.at)) {
        err = "--at: '" + std::string(v) + "' is not a time in seconds (0 .. 3600)";
        return false;
      }
    } else if (a == "--size") {
      if (!value()) return false;
      if (!cli::ParseSize(v, 16, 8192, o.w, o.h)) {
        err = "--size: '" + std::string(v) + "' is not WIDTHxHEIGHT, each 16 .. 8192 (for example 844x390)";
        return false;
      }
    } else if (a == "--dpr") {
      if (!value()) return false;
      if (!engine::ParseReal(v, 0.25, 8, o.dpr)) {
        err = "--dpr: '" + std::string(v) + "' is not a pixel ratio (0.25 .. 8)";
        return false;
      }
    } else if (a == "--seed") {
      if (!value()) return false;
      // ParseUnsigned is given a std::uint64_t, which on some platforms is a different type from
      // the option's unsigned long long, so it can't be handed o.seed directly.
      std::uint64_t seed = 0;
      if (!engine::ParseUnsigned(v, seed)) {
        err = "--seed: '" + std::string(v) + "' is not a whole number >= 0";
        return false;
      }
      o.seed = seed;
    } else {
      err = "unknown option '" + a + "'";
      return false;
    }
  }
  // Checked after the loop because --size and --dpr may come in either order. A width of 8192
  // passes at a ratio of 2 (16384) and is refused at 2.5 (20480).
  if (static_cast<double>(o.w) * o.dpr > 16384 || static_cast<double>(o.h) * o.dpr > 16384) {
    err = "--size x --dpr: a screen of more than 16384 pixels across";
    return false;
  }
  return true;
}

// Returns 2 for bad arguments, an unusable input script or an unknown scene, and 1 when the fonts
// can't be opened. Only the JSON goes to stdout here; errors go to stderr.
int RunLayoutCommand(int argc, char** argv) {
  LayoutOptions o;
  std::string err;
  if (!Parse(argc, argv, o, err)) {
    std::fprintf(stderr, "dragbike layout: %s (see dragbike layout --help)\n", engine::Printable(err).c_str());
    return 2;
  }
  std::vector<input_script::Event> events;
  if (!o.inputs.empty() && !scene_moment::LoadInputs("layout", o.inputs, events)) return 2;
  render::FontMetrics fonts;
  if (!fonts.Open(err)) {
    std::fprintf(stderr, "dragbike layout: %s\n", err.c_str());
    return 1;
  }

  // The log, store and adverts are declared ahead of the game that is given them, so they are
  // destroyed after it.
  engine::StderrLog log;
  std::unique_ptr<engine::SettingsStore> store = scene_moment::OpenStore(o.store, log);
  engine::LocalAdverts adverts;
  engine::Game game(*store, log, adverts, o.seed);
  // These settings are made before LoadScene, so the scene is built with them in place.
  game.SetCanQuit(o.canQuit);
  game.SetQualityChoice(!o.canQuit);  // the browser's settings offer the canvas's quality
  game.SetScreenDensity(static_cast<float>(o.dpr));
  game.playerOptions() = o.player;
  // Must come before HasScene, which is asked about the names registered here.
  RegisterGameScenes(game);
  if (!game.HasScene(o.scene)) {
    std::fprintf(stderr, "dragbike layout: no scene named '%s' (try %s, MenuGame or 2k)\n",
                 engine::Printable(o.scene).c_str(), kStartupScene);
    return 2;
  }
  game.LoadScene(o.scene);
  input_script::Player player(std::move(events));
  scene_moment::WarnOfMissingControls(player, game, "layout");
  // The small margin stops a clock that is a rounding error short of the moment from running one
  // tick too many. With --at 0 no tick runs and the scene is measured just as loaded. The script
  // goes before each tick, so its events are there when the tick runs.
  while (game.time().unscaledTime() + 1e-9 < o.at) {
    player.Before(game);
    game.Tick();
  }
  // From here on sizes are device pixels: 844x390 at a ratio of 2 is measured as 1688x780.
  const float pw = static_cast<float>(o.w * o.dpr), ph = static_cast<float>(o.h * o.dpr);
  std::fputs(layout::ToJson(layout::Measure(game, fonts, pw, ph)).c_str(), stdout);
  game.Shutdown();
  return 0;
}

}  // namespace

// Constructed during static initialisation, so the command is registered without a call from here.
static CommandRegistration layoutCommand("layout", "where a screen's labels and controls are, as JSON",
                                         &RunLayoutCommand);
