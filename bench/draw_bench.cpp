// Cost of building one frame (Renderer::Draw: models, projection, light,
// haze, sort, the screen controls) with a canvas that keeps nothing, at the
// phone's 2532x1170 backing pixels: what a browser or a GPU window pays on
// its processor before the GPU fills a pixel. The views are those of
// scripts/bench-draw.sh (the same input scripts, the same moments).
// Counters: triangles and allocations a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "common/heap_counter.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "render/renderer.h"
#include "scenes/scenes.h"

namespace {

// Takes every shape and keeps none of it: the frame's building alone is timed.
class NullCanvas final : public render::Canvas {
 public:
  bool Begin(int, int) override { return true; }
  void End() override {}
  bool software() const override { return false; }
  bool wantsTextures() const override { return true; }
  void Clear(engine::Color) override {}
  void Rect(const engine::Rect&, engine::Color) override {}
  void Gradient(const engine::Rect&, engine::Color, engine::Color) override {}
  void Polygon(const engine::Vec2* p, int n, engine::Color) override { Keep(p, n); }
  void ImagePolygon(const engine::Vec2* p, const engine::Vec2*, int n, const render::TextImage&,
                    engine::Color) override {
    Keep(p, n);
  }
  void Ellipse(const engine::Rect&, engine::Color, const engine::Rect*) override {}
  void RoundRect(const engine::Rect&, float, engine::Color) override {}
  void Blob(engine::Vec2 c, engine::Vec2, engine::Vec2, engine::Color, render::Soft) override {
    Keep(&c, 1);
  }
  void Image(const render::TextImage&, float, float, engine::Color, float) override {}

  float sink = 0;  // read by the benchmark, so the shapes handed over are not optimised away

 private:
  void Keep(const engine::Vec2* p, int n) {
    for (int i = 0; i < n; ++i) sink += p[i].x;
  }
};

// Text of a fixed size with a texture handle: the renderer lays it out and
// draws it as a GPU back end would, without a font.
class FixedText final : public render::TextSource {
 public:
  render::TextImage Get(std::string_view text, int px, bool) override {
    render::TextImage t;
    t.texture = this;
    t.w = static_cast<int>(text.size()) * px / 2 + 1;
    t.h = px;
    return t;
  }
  bool Measure(std::string_view text, int px, bool, int& w, int& h) override {
    w = static_cast<int>(text.size()) * px / 2 + 1;
    h = px;
    return true;
  }
  void EndFrame() override {}
};

constexpr int kW = 2532, kH = 1170;  // 844x390 CSS pixels at a ratio of 3

struct View {
  const char* scene;
  const char* script;
  double at;
};

// As scripts/bench-draw.sh and scripts/inputs/race_lose.txt have them.
constexpr const char* kRace =
    "0.2 press clutch\n0.4 press throttle\n4.9 release throttle\n5.0 release clutch\n"
    "6.2 tap shift\n7.4 tap shift\n8.8 tap shift\n10.4 tap shift\n12.2 tap shift\n";

void DrawView(benchmark::State& state, const View& view) {
  engine::MemorySettingsStore store;
  Pelnox::SetOpenDragBike(store, 1, 0);
  Pelnox::SetOpenDragBike(store, 0, 0);
  for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
  engine::CaptureLog log;
  engine::NoAdverts ads;
  engine::Game game(store, log, ads, 1);
  game.SetCanQuit(true);
  RegisterGameScenes(game);
  FixedText text;
  auto canvas = std::make_unique<NullCanvas>();
  NullCanvas* sink = canvas.get();
  render::Renderer renderer(std::move(canvas), text);
  input_script::Player player(input_script::Parse(view.script).events);
  game.LoadScene(view.scene);
  double nextEffects = 0;
  auto tick = [&] {
    player.Before(game);
    game.Tick();
    if (game.time().unscaledTime() >= nextEffects) {
      renderer.StepEffects(game);
      nextEffects += 1.0 / 60;
    }
  };
  while (game.time().unscaledTime() + 1e-9 < view.at) tick();
  renderer.Draw(game, kW, kH, {});
  long long tris = 0, allocs = 0, frames = 0;
  for (auto _ : state) {
    // The moment stays put (a still frame): the same picture every iteration.
    const long long a = heap_counter::Allocations();
    renderer.Draw(game, kW, kH, {});
    allocs += heap_counter::Allocations() - a;
    tris += renderer.lastTriangles();
    ++frames;
  }
  benchmark::DoNotOptimize(sink->sink);
  state.counters["triangles"] = static_cast<double>(tris) / static_cast<double>(frames);
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void BM_DrawCountdown(benchmark::State& s) { DrawView(s, {"2k", kRace, 1.5}); }
void BM_DrawMidRun(benchmark::State& s) { DrawView(s, {"2k", kRace, 6}); }
void BM_DrawResult(benchmark::State& s) { DrawView(s, {"2k", kRace, 15}); }
void BM_DrawStartup(benchmark::State& s) { DrawView(s, {"Startup", "", 1}); }
void BM_DrawMenu(benchmark::State& s) { DrawView(s, {"MenuGame", "", 0.5}); }
void BM_DrawGarage(benchmark::State& s) { DrawView(s, {"MenuGame", "0.2 tap btn_garage\n", 1}); }
BENCHMARK(BM_DrawCountdown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawMidRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawResult)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStartup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawGarage)->Unit(benchmark::kMicrosecond);

}  // namespace
