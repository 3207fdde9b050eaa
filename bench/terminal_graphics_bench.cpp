// The page as terminal pixels: our sixel encoder against libsixel given the same image
// and the same two-colour palette, at scale 1 (640 x 480) and 2 (1280 x 960), time and
// bytes, with the ratios; and the kitty sequences for comparison. libsixel's image is
// checked pixel by pixel first, so that the race is between equal outputs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/page/graphics_fit.hpp"
#include "host/vt/kitty_image.hpp"
#include "host/vt/sixel_encoder.hpp"
#include "support/host/graphics_test_pages.hpp"
#include "support/host/sixel_decoding.hpp"

#if ZANT_HAVE_LIBSIXEL
#include <sixel.h>
#endif

namespace zant::host {
namespace {

const Raster& calendar_page() {
  return testing::graphics_test_pages()[0].raster;
}

GraphicsFit fit_at_scale(std::int64_t scale) {
  const int s = static_cast<int>(scale);
  return *fit_page_graphics({640 * s, 480 * s}, PixelShape::tall);
}

void BM_SixelOurs(benchmark::State& state) {
  const GraphicsFit fit = fit_at_scale(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = encode_sixel(calendar_page(), fit);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SixelOurs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same page for a screen cleared to black: its black left undrawn.
void BM_SixelOursBlackLeft(benchmark::State& state) {
  const GraphicsFit fit = fit_at_scale(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel =
        encode_sixel(calendar_page(), fit, SixelOrigin::cursor, SixelBlack::left);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SixelOursBlackLeft)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KittyPage(benchmark::State& state) {
  const GraphicsFit fit = fit_at_scale(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sequences = kitty_show_page(calendar_page(), fit);
    bytes = sequences.size();
    benchmark::DoNotOptimize(sequences.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KittyPage)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

#if ZANT_HAVE_LIBSIXEL

// Whether `sixel` shows the page as the fit says; why not, when it does not.
std::string differs_from_page(const std::string& sixel, const GraphicsFit& fit) {
  testing::DecodedSixel image;
  std::string error;
  if (!testing::decode_sixel(sixel, image, error)) return error;
  if (image.width_px != fit.image.width_px || image.height_px != fit.image.height_px) {
    return "another size";
  }
  for (int y = 0; y < image.height_px; ++y) {
    for (int x = 0; x < image.width_px; ++x) {
      const auto colour = image.palette.find(image.pixel(x, y));
      const int white = testing::expected_image_pixel(calendar_page(), fit, x, y) * 100;
      if (colour == image.palette.end() ||
          colour->second != std::array<int, 3>{white, white, white}) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
      }
    }
  }
  return {};
}

// libsixel set up once for the two-colour palette and indexed pixels, as a program that
// used it would keep it.
class Libsixel {
 public:
  // Scales the page to one byte a pixel (the colour's index) once: only the encoding is
  // timed, which favours libsixel, since a program would have to scale every page.
  Libsixel(int encode_policy, const Raster& page, const GraphicsFit& fit)
      : width_(fit.image.width_px), height_(fit.image.height_px) {
    sixel_dither_new(&dither_, 2, nullptr);
    sixel_dither_set_palette(dither_, palette_);
    sixel_dither_set_pixelformat(dither_, SIXEL_PIXELFORMAT_PAL8);
    sixel_output_new(&output_, &Libsixel::append, &out_, nullptr);
    sixel_output_set_encode_policy(output_, encode_policy);
    pixels_.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        pixels_.push_back(
            static_cast<unsigned char>(testing::expected_image_pixel(page, fit, x, y)));
      }
    }
  }
  ~Libsixel() {
    sixel_output_unref(output_);
    sixel_dither_unref(dither_);
  }
  Libsixel(const Libsixel&) = delete;
  Libsixel& operator=(const Libsixel&) = delete;

  std::string encode() {
    out_.clear();
    sixel_encode(pixels_.data(), width_, height_, 1, dither_, output_);
    return out_;
  }

 private:
  static int append(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return size;
  }

  int width_;
  int height_;
  unsigned char palette_[6] = {0, 0, 0, 255, 255, 255};
  sixel_dither_t* dither_ = nullptr;
  sixel_output_t* output_ = nullptr;
  std::vector<unsigned char> pixels_;
  std::string out_;
};

void libsixel_encoding(benchmark::State& state, int encode_policy) {
  const GraphicsFit fit = fit_at_scale(state.range(0));
  Libsixel libsixel(encode_policy, calendar_page(), fit);
  if (const std::string why = differs_from_page(libsixel.encode(), fit); !why.empty()) {
    state.SkipWithError(("libsixel's image is not the page: " + why).c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = libsixel.encode();
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SixelLibsixel(benchmark::State& state) {
  libsixel_encoding(state, SIXEL_ENCODEPOLICY_FAST);
}
BENCHMARK(BM_SixelLibsixel)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SixelLibsixelSmallest(benchmark::State& state) {
  libsixel_encoding(state, SIXEL_ENCODEPOLICY_SIZE);
}
BENCHMARK(BM_SixelLibsixelSmallest)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Both encoders in turn on the same page: libsixel's time and size over ours, with
// libsixel encoding for speed (policy 1), or for size (policy 2).
void BM_SixelLibsixelOverOurs(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const GraphicsFit fit = fit_at_scale(state.range(0));
  Libsixel libsixel(static_cast<int>(state.range(1)), calendar_page(), fit);
  Clock::duration ours{};
  Clock::duration theirs{};
  std::size_t our_bytes = 0;
  std::size_t their_bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::string mine = encode_sixel(calendar_page(), fit);
    const auto middle = Clock::now();
    const std::string other = libsixel.encode();
    const auto end = Clock::now();
    ours += middle - start;
    theirs += end - middle;
    our_bytes = mine.size();
    their_bytes = other.size();
    benchmark::DoNotOptimize(mine.data());
    benchmark::DoNotOptimize(other.data());
  }
  state.counters["time_ratio"] = static_cast<double>(theirs.count()) /
                                 static_cast<double>(std::max<Clock::rep>(ours.count(), 1));
  state.counters["size_ratio"] =
      static_cast<double>(their_bytes) / static_cast<double>(std::max<std::size_t>(our_bytes, 1));
  state.counters["ours_us"] = benchmark::Counter(
      std::chrono::duration<double, std::micro>(ours).count(), benchmark::Counter::kAvgIterations);
  state.counters["libsixel_us"] =
      benchmark::Counter(std::chrono::duration<double, std::micro>(theirs).count(),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SixelLibsixelOverOurs)
    ->ArgNames({"scale", "policy"})
    ->ArgsProduct({{1, 2}, {SIXEL_ENCODEPOLICY_FAST, SIXEL_ENCODEPOLICY_SIZE}})
    ->Unit(benchmark::kMicrosecond);

#else

void BM_SixelLibsixel(benchmark::State& state) {
  state.SkipWithError("skipped: libsixel was not found when this benchmark was built");
}
BENCHMARK(BM_SixelLibsixel);

#endif

}  // namespace
}  // namespace zant::host
