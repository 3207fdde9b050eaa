// draw_line on the graphics screen: the solid horizontal run, a vertical and a slanted
// stepped line, the page's frame, and a filled screen.
#include <benchmark/benchmark.h>

#include "runtime/run.hpp"
#include "screen/lines.hpp"
#include "screen/screen_mode.hpp"
#include "support/fake_platform.hpp"

namespace zant::testing {
namespace {

// Times draw_line on a fake machine switched to the graphics screen. Each benchmark hands two end
// points to draw_repeatedly, which sets up one GraphicsRun before the timed loop and then draws
// the same figure over itself in every iteration, so set-up is not timed and only the first pass
// meets a fresh screen.
class GraphicsRun {
 public:
  GraphicsRun() : platform_(fake_.platform()), run_(platform_) {
    run_.state.graphics_mode_available = true;
    run_.state.redirection_known = true;
    set_screen_mode(run_, CallSite{}, kGraphicsScreenMode);
  }
  zant::Run& run() { return run_; }

 private:
  // The order matters: platform_ is made from fake_, and run_ from platform_.
  FakePlatform fake_;
  Platform platform_;
  zant::Run run_;
};

void draw_repeatedly(benchmark::State& state, LinePoint first, LinePoint second,
                     LineKind kind = LineKind::line) {
  GraphicsRun graphics;
  zant::Run& run = graphics.run();
  for (auto _ : state) {
    draw_line(run, CallSite{}, first, second, kDefaultLineColour, kSolidLineStyle, kind);
    // Makes the raster's bytes count as read, so the compiler cannot drop the drawing.
    benchmark::DoNotOptimize(run.screen.raster.bytes().data());
    benchmark::ClobberMemory();
  }
}

void BM_Horizontal638Singles(benchmark::State& state) {
  // Columns 0 to 637 inclusive make 638 pixels.
  draw_repeatedly(state, LinePoint::singles(0.0f, 8.0f), LinePoint::singles(637.0f, 8.0f));
}
BENCHMARK(BM_Horizontal638Singles);

void BM_Horizontal638Integers(benchmark::State& state) {
  // The same run from integer points, to set against the singles.
  draw_repeatedly(state, LinePoint::integers(0, 8), LinePoint::integers(637, 8));
}
BENCHMARK(BM_Horizontal638Integers);

void BM_Vertical192(benchmark::State& state) {
  draw_repeatedly(state, LinePoint::singles(90.0f, 8.0f), LinePoint::singles(90.0f, 199.0f));
}
BENCHMARK(BM_Vertical192);

void BM_Slanted638(benchmark::State& state) {
  draw_repeatedly(state, LinePoint::integers(0, 8), LinePoint::integers(637, 199));
}
BENCHMARK(BM_Slanted638);

void BM_SlantedClipped(benchmark::State& state) {
  // Both ends lie off the screen; the line enters the left edge near row 27 and leaves the right
  // near row 193.
  draw_repeatedly(state, LinePoint::integers(-300, -50), LinePoint::integers(900, 260));
}
BENCHMARK(BM_SlantedClipped);

void BM_FrameBoxOutline(benchmark::State& state) {
  draw_repeatedly(state, LinePoint::integers(0, 8), LinePoint::integers(637, 199),
                  LineKind::box_outline);
}
BENCHMARK(BM_FrameBoxOutline);

void BM_FilledScreen(benchmark::State& state) {
  draw_repeatedly(state, LinePoint::integers(0, 0), LinePoint::integers(639, 199),
                  LineKind::filled_box);
}
BENCHMARK(BM_FilledScreen);

}  // namespace
}  // namespace zant::testing
