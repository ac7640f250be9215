// `shot`: renders one frame of a scene offscreen with SDL's software renderer
// and writes it as PNG; no display needed. The input script is the same as
// `dragbike run --inputs`. With --bench it also times the drawing of frames.
#ifdef DRAGBIKE_HAVE_SDL

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/scene_moment.h"
#include "app/input_script.h"
#include "app/run_loop.h"
#include "app/numbers.h"
#include "app/player_flags.h"
#include "data/Pelnox.h"
#include "engine/animator.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/visual.h"
#include "platform/png/png_writer.h"
#include "platform/sdl/offscreen.h"
#include "presentation/Character.h"
#include "presentation/TimeSlipPanel.h"
#include "scenes/BikeLooks.h"
#include "scenes/scenes.h"
#include "session/ghost_run.h"

namespace {

// Parse fills this from the command line, then RunShotCommand and BuildCloseup read it. An empty
// string means the option was not given: no script, no ghost, or the software renderer. An empty
// `out` is refused.
struct ShotOptions {
  std::string scene = kStartupScene;
  std::string inputs;
  std::string out;
  std::string store;
  double at = 0;
  int w = 1280, h = 720;
  unsigned long long seed = 1;
  bool overlay = false;
  // 0 skips the timing loop altogether; Parse accepts 1 to 100000.
  int bench = 0;
  // --closeup: one bike (and a rider) in the showroom instead of a game scene.
  bool closeup = false;
  // A rider of -1 leaves the bike empty, which also brings the close-up camera nearer and aims it
  // lower.
  int bikeClass = 0, bike = 0, rider = -1;
  std::string pose = "ride";
  float angle = 70;  // degrees round from the bike's nose, towards its right side
  std::string driver;  // an SDL renderer to draw with instead of the software one
  std::string ghost;   // a recorded race whose rider rides along as the ghost
  engine::PlayerOptions player;  // units, handedness, ghost
};

// RunShotCommand registers this name with the game just when --closeup is given; the same branch
// of Parse selects it as the scene to load.
constexpr const char* kCloseupScene = "CloseUp";
// The accepted names for POSE. BuildCloseup turns each into animator flags by comparing strings,
// so a new pose needs its flags there, and its name in the usage text and in the error message as
// well.
const char* const kPoses[] = {"idle", "ready", "rev", "launch", "ride", "shift", "lie"};

void Usage(std::FILE* f) {
  std::fprintf(f,
               "usage: dragbike shot --out FILE.png [--scene NAME] [--inputs FILE] [--at SECONDS]\n"
               "                     [--size WxH] [--store FILE] [--seed N] [--overlay] [--bench N]\n"
               "                     [--mph] [--feet] [--mirrored] [--no-ghost]\n"
               "  --scene    scene to load (default %s; the menu is MenuGame, the race 2k)\n"
               "  --inputs   control script, one \"<seconds> press|release|tap|set <control> [v]\" a line\n"
               "  --at       game seconds (unscaled) to run before the frame is drawn (default 0)\n"
               "  --size     image size in pixels (default 1280x720)\n"
               "  --store    settings file to use (default: a fresh store in memory)\n"
               "  --overlay  draw the immediate overlay (frame-time label)\n"
               "  --ghost    a recorded race (dragbike run --record) whose rider rides as the ghost,\n"
               "             its slip the best the result compares with\n"
               "  --bench    draw N more frames, ticking on, and print the mean draw time\n"
               "  --closeup CLASS:BIKE[:RIDER[:POSE]]  one bike in the showroom, side on (class 0 open,\n"
               "             1 original, 2 two-stroke; a rider index seats a rider, POSE one of\n"
               "             idle ready rev launch ride shift lie)\n"
               "  --angle    degrees the close-up camera stands round from the bike's nose (default 70)\n"
               "  --renderer draw with this SDL renderer (opengl, opengles2) on a hidden window of\n"
               "             SDL's offscreen video driver, to time a hardware renderer\n",
               kStartupScene);
  std::fputs(player_flags::kUsage, f);
}

// Reads the arguments from left to right and stops at the first bad one, with the reason in `err`.
// A repeated option keeps its last value. --help prints and exits on the spot, so a mistake
// standing before it is reported instead. The flags that player_flags::Take accepts are dealt with
// inside the condition, which is why that branch is empty.
bool Parse(int argc, char** argv, ShotOptions& o, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, so that the loop does
    // not read the value as an option of its own.
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        err = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      std::exit(0);
    } else if (a == "--overlay") {
      o.overlay = true;
    } else if (player_flags::Take(a, o.player)) {
    } else if (a == "--scene") {
      if (!value(v)) return false;
      o.scene = v;
    } else if (a == "--inputs") {
      if (!value(v)) return false;
      o.inputs = v;
    } else if (a == "--ghost") {
      if (!value(v)) return false;
      o.ghost = v;
    } else if (a == "--out") {
      if (!value(v)) return false;
      o.out = v;
    } else if (a == "--store") {
      if (!value(v)) return false;
      o.store = v;
    } else if (a == "--at") {
      if (!value(v)) return false;
      if (!engine::ParseReal(v, 0, 3600, o.at)) {
        err = "--at: '" + std::string(v) + "' is not a time in seconds (0 .. 3600)";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      int w = 0, h = 0;
      if (!cli::ParseSize(v, 16, 8192, w, h)) {
        err = "--size: '" + std::string(v) +
              "' is not WIDTHxHEIGHT, each 16 .. 8192 (for example 1280x720)";
        return false;
      }
      o.w = w;
      o.h = h;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      std::uint64_t seed = 0;
      if (!engine::ParseUnsigned(v, seed)) {
        err = "--seed: '" + std::string(v) + "' is not a whole number >= 0";
        return false;
      }
      o.seed = seed;
    } else if (a == "--closeup") {
      if (!value(v)) return false;
      // CLASS:BIKE[:RIDER[:POSE]], each number strict and in its table.
      std::vector<std::string_view> parts;
      // The last field has no colon after it: find gives npos, substr(0, npos) takes all that
      // remains, and the loop ends after storing it. "1:3:0:ride" becomes "1", "3", "0", "ride".
      for (std::string_view rest = v;;) {
        const std::size_t colon = rest.find(':');
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
      }
      // `rider` keeps its -1 when just CLASS:BIKE is given, and that value goes on to o.rider as
      // "no rider".
      long long cls = -1, bike = -1, rider = -1;
      // The order of these tests matters. The size check comes first so that parts[0] and parts[1]
      // exist, and the class is parsed before BikeCount uses it to bound the bike index. If the
      // class is refused, && stops before BikeCount is called.
      const bool ok =
          parts.size() >= 2 && parts.size() <= 4 && engine::ParseWhole(parts[0], 0, 2, cls) &&
          engine::ParseWhole(parts[1], 0, Pelnox::BikeCount(static_cast<int>(cls)) - 1, bike) &&
          (parts.size() < 3 || engine::ParseWhole(parts[2], 0, 5, rider));
      if (!ok) {
        err = "--closeup: '" + std::string(v) +
              "' is not CLASS:BIKE[:RIDER[:POSE]] (class 0..2, a bike of that class, rider 0..5)";
        return false;
      }
      o.bikeClass = static_cast<int>(cls);
      o.bike = static_cast<int>(bike);
      o.rider = static_cast<int>(rider);
      if (parts.size() == 4) {
        o.pose = std::string(parts[3]);
        bool known = false;
        for (const char* p : kPoses) known = known || o.pose == p;
        if (!known) {
          err = "--closeup: unknown pose '" + o.pose + "' (idle ready rev launch ride shift lie)";
          return false;
        }
      }
      o.closeup = true;
      o.scene = kCloseupScene;
    } else if (a == "--renderer") {
      if (!value(v)) return false;
      o.driver = v;
    } else if (a == "--angle") {
      if (!value(v)) return false;
      double d = 0;
      if (!engine::ParseReal(v, -360, 360, d)) {
        err = "--angle: '" + std::string(v) + "' is not an angle in degrees (-360 .. 360)";
        return false;
      }
      o.angle = static_cast<float>(d);
    } else if (a == "--bench") {
      if (!value(v)) return false;
      long long n = 0;
      if (!engine::ParseWhole(v, 1, 100000, n)) {
        err = "--bench: '" + std::string(v) + "' is not a frame count (1 .. 100000)";
        return false;
      }
      o.bench = static_cast<int>(n);
    } else {
      err = "unknown option '" + a + "'";
      return false;
    }
  }
  // Can be checked only after the loop, since --out may stand anywhere among the arguments.
  if (o.out.empty()) {
    err = "--out FILE.png is required";
    return false;
  }
  return true;
}

// The close-up: a showroom floor, one bike facing +z, a rider on it in the
// asked pose, and a camera standing round to one side.
void BuildCloseup(engine::Scene& s, const ShotOptions& o) {
  engine::GameObject& floor = s.CreateObject("ShowroomFloor");
  floor.transform().localPosition = {0, -0.05f, 0};
  auto& fv = floor.AddComponent<engine::Visual>();
  fv.kind = "showroom";
  fv.size = {30, 0.1f, 30};
  fv.color = {40, 44, 56, 255};
  engine::GameObject& bike = s.CreateObject("Bike");
  auto& bv = bike.AddComponent<engine::Visual>();
  // The bike's index within its class goes into `variant` and the class into `shade`. Shape is
  // called with both, and the size, already in place.
  bv.kind = "bike";
  bv.variant = o.bike;
  bv.shade = o.bikeClass;
  bv.size = {0.8f, 1.2f, 2.0f};
  bike_looks::Shape(bv);
  if (o.rider >= 0) {
    // Created under the bike, so its position is relative to the bike and the turn given to the
    // bike below carries the rider round too.
    engine::GameObject& rider = s.CreateObject("Rider", &bike);
    rider.transform().localPosition = {0, 0.55f, -0.1f};
    auto& rv = rider.AddComponent<engine::Visual>();
    rv.kind = "rider";
    rv.variant = o.rider;
    // The parameters are declared before the first one is set; DeclareParameters hands back the
    // animator for the calls that follow.
    auto& a = Character::DeclareParameters(rider.AddComponent<engine::Animator>());
    const std::string& p = o.pose;
    // The poses build on one another along the run. "ready" sets SanSang alone, "rev" adds Xoc =
    // 1, "launch" has SanSang and DeBa, "ride" adds QuaSo, and "shift" and "lie" each add one flag
    // to "ride". So "shift" ends with SanSang, DeBa, QuaSo and DaSo true, NamXoe false and Xoc 0.
    a.SetBool("SanSang", p != "idle");
    a.SetFloat("Xoc", p == "rev" ? 1.0f : 0.0f);
    a.SetBool("DeBa", p == "launch" || p == "ride" || p == "shift" || p == "lie");
    a.SetBool("QuaSo", p == "ride" || p == "shift" || p == "lie");
    a.SetBool("DaSo", p == "shift");
    a.SetBool("NamXoe", p == "lie");
  }
  // The bike turns so the camera, looking at the backdrop, sees it from `angle`.
  bike.transform().localRotation = engine::Quat::Euler(0, 180 - o.angle, 0);
  engine::GameObject& look = s.CreateObject("LookAt");
  look.transform().localPosition = {0, o.rider >= 0 ? 0.75f : 0.55f, 0};
  // The camera stays on the -z side whatever the angle; the bike's yaw of 180 - angle does the
  // going round. Angle 0 gives yaw 180, which turns the nose from +z to face the camera; the
  // default 70 gives 110; 180 gives 0, the view from behind. With a rider the camera stands
  // further back, at 4 instead of 3.3.
  engine::GameObject& cam = s.CreateObject("CloseUpCamera");
  cam.transform().localPosition = {0, 1.15f, o.rider >= 0 ? -4.0f : -3.3f};
  auto& c = cam.AddComponent<engine::Camera>();
  c.background = {22, 26, 38, 255};
  c.fieldOfView = 40;
  // Comes after both positions are set, because the aim is worked out from them.
  cam.transform().LookAt(look.transform());
}

// Returns 2 when the request itself is wrong (options, script, ghost file, scene name), 1 when
// video, the renderer or writing the PNG fails, and 0 once the image is written. A ghost that
// loads but cannot ride gives a message and the frame is drawn all the same.
int RunShotCommand(int argc, char** argv) {
  ShotOptions o;
  std::string err;
  if (!Parse(argc, argv, o, err)) {
    // One line: the usage is one --help away.
    std::fprintf(stderr, "dragbike shot: %s (see dragbike shot --help)\n",
                 engine::Printable(err).c_str());
    return 2;
  }
  std::vector<input_script::Event> events;
  if (!o.inputs.empty() && !scene_moment::LoadInputs("shot", o.inputs, events)) return 2;

  std::optional<GhostRun> ghost;
  if (!o.ghost.empty()) {
    // emplace() fills the optional before the load is tried, so it holds a value even when
    // LoadGhost fails. The return below keeps the rule that later code relies on: a filled `ghost`
    // is a loaded one.
    if (!LoadGhost(o.ghost, ghost.emplace(), err)) {
      std::fprintf(stderr, "dragbike shot: --ghost: %s: %s\n", engine::Printable(o.ghost).c_str(),
                   engine::Printable(err).c_str());
      return 2;
    }
  }

  engine::StderrLog log;
  std::unique_ptr<engine::SettingsStore> store = scene_moment::OpenStore(o.store, log);
  engine::LocalAdverts adverts;
  // The store, the log and the adverts are declared before the game, so they are destroyed after
  // it.
  engine::Game game(*store, log, adverts, o.seed);
  game.SetCanQuit(true);  // drawn as the desktop window draws it
  game.playerOptions() = o.player;
  RegisterGameScenes(game);
  // The builder keeps a reference to `o`, which is declared first in this function and so outlives
  // the game. Registering has to come before the HasScene check, which would otherwise refuse the
  // close-up.
  if (o.closeup) game.RegisterScene(kCloseupScene, [&o](engine::Scene& s) { BuildCloseup(s, o); });
  if (!game.HasScene(o.scene)) {
    std::fprintf(stderr, "dragbike shot: no scene named '%s' (try %s, MenuGame or 2k)\n",
                 engine::Printable(o.scene).c_str(), kStartupScene);
    return 2;
  }

  // Undoes the SDL_InitSubSystem of the --renderer path on each way out of the function. On the
  // software path `up` stays false and nothing is undone here.
  struct VideoUp {
    bool up = false;
    ~VideoUp() {
      if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  } video;  // outlives the screen's window and renderer
  sdlfront::Offscreen screen;
  if (o.driver.empty()) {
    // SDL picks its video driver when video is initialised, so the hint has to be set before Open.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (!screen.Open(o.w, o.h, err)) {
      std::fprintf(stderr, "dragbike shot: %s\n", engine::Printable(err).c_str());
      return 1;
    }
  } else {
    // A GL renderer needs a window: SDL's offscreen video driver gives a hidden one.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // The override priority makes the hint win even over an SDL_VIDEODRIVER set in the
    // environment, which a plain SDL_SetHint would not do. The hint must be in place before this
    // call, where SDL chooses the driver.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "dragbike shot: --renderer: no offscreen video: %s\n", SDL_GetError());
      return 1;
    }
    // Set before OpenDriver is tried, so that a failure there still shuts video down on return.
    video.up = true;
    if (!screen.OpenDriver(o.w, o.h, o.driver, err)) {
      std::fprintf(stderr, "dragbike shot: --renderer: %s\n", engine::Printable(err).c_str());
      return 1;
    }
  }

  // Loaded before the ghost is handled, because both the fit test and RideGhost work on the scene
  // itself.
  game.LoadScene(o.scene);
  std::string misfit;
  if (ghost && game.scene() && !GhostFitsRace(*game.scene(), *ghost, misfit)) {
    std::fprintf(stderr, "dragbike shot: --ghost: not ridden (%s)\n", misfit.c_str());
  } else if (ghost && game.scene()) {
    // Only the track is moved out of the ghost; its slip is still whole for SetBest below. That
    // call does not depend on RideGhost's answer, just on the scene having a slip panel.
    if (!RideGhost(*game.scene(), std::move(ghost->track)))
      std::fprintf(
          stderr,
          "dragbike shot: --ghost: not ridden (scene '%s' is no race, or the ghost is off)\n",
          engine::Printable(o.scene).c_str());
    // The ghost is the best: the slip panel compares with it, as in the window.
    if (auto* panel = game.scene()->FindComponent<TimeSlipPanel>()) panel->SetBest(ghost->slip);
  }
  input_script::Player player(std::move(events));
  scene_moment::WarnOfMissingControls(player, game, "shot");
  // Smoke is simulated by the renderer, so it is stepped as a 60 Hz display would.
  double nextEffects = 0;
  session::Session steps(game);
  headless::ScriptInput scripted(player);
  session::ObserverFunction effects([&](engine::Game& g) {
    // The due time moves on by a fixed 1/60 s rather than being set from the current time, so a
    // late tick does not push back the ones after it. At 120 ticks a second the effects step on
    // every second tick.
    if (g.time().unscaledTime() >= nextEffects) {
      screen.renderer().StepEffects(g);
      nextEffects += 1.0 / 60;
    }
  });
  steps.AddInput(scripted);
  steps.AddObserver(effects);
  // Tick times are sums of fractions and may land a hair below `at`; the 1e-9 counts such a tick
  // as arrived instead of running one more. With the default `at` of 0 the condition is false from
  // the start.
  steps.RunWhile([&](engine::Game& g) { return g.time().unscaledTime() + 1e-9 < o.at; });

  render::FrameOptions fo;
  fo.overlay = o.overlay;
  screen.Render(game, fo);
  // Needs the Render above: the pixels and the triangle count printed below belong to that frame.
  if (!pngfile::WritePng(o.out, screen.width(), screen.height(), screen.Pixels().data(), err)) {
    std::fprintf(stderr, "dragbike shot: %s\n", engine::Printable(err).c_str());
    return 1;
  }
  std::printf("%s: %dx%d, scene %s at %.2f s, %d triangles\n", engine::Printable(o.out).c_str(),
              o.w, o.h, game.scene() ? engine::Printable(game.scene()->name()).c_str() : "-",
              game.time().unscaledTime(), screen.renderer().lastTriangles());

  if (o.bench > 0) {
    using Clock = std::chrono::steady_clock;
    // `total` and `worst` cover a frame until Finish returns, `handed` just the part until Render
    // returns. The gap between them is time spent waiting for the renderer.
    double total = 0, worst = 0, handed = 0;
    long long tris = 0;
    for (int i = 0; i < o.bench; ++i) {
      steps.Step();
      steps.Step();  // two 1/120 s ticks per 60 Hz frame
      // The clock starts after the two ticks, so the cost of simulating the game is left out of
      // the draw time.
      auto t0 = Clock::now();
      screen.Render(game, fo);
      auto t1 = Clock::now();
      screen.Finish();  // a GPU renderer works behind the call: wait for it
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      handed += std::chrono::duration<double, std::milli>(t1 - t0).count();
      total += ms;
      worst = std::max(worst, ms);
      tris += screen.renderer().lastTriangles();
    }
    std::printf("bench: %d frames at %dx%d (%s renderer): mean %.2f ms, worst %.2f ms, "
                "%lld triangles a frame\n",
                o.bench, o.w, o.h, screen.driverName().c_str(), total / o.bench, worst,
                tris / o.bench);
    // The hand-over time is printed just for a renderer chosen with --renderer.
    if (!o.driver.empty())
      std::printf("bench: %.2f ms a frame to build it and hand it to the renderer\n",
                  handed / o.bench);
  }
  // Called while the screen, the input player and the store are still alive.
  game.Shutdown();
  return 0;
}

}  // namespace

// A static object whose constructor runs before main, so the command is registered without a call
// from elsewhere.
static CommandRegistration shotCommand("shot", "render one frame offscreen to a PNG",
                                       &RunShotCommand);

#endif  // DRAGBIKE_HAVE_SDL
