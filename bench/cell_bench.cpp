// Reading the page into 80 x 25 characters for the terminal: the Calendar's own page,
// and two busy pages on which every cell takes one of the slow readings (noise, where
// each cell is read as its nearest glyph; glyphs under a grid of lines, where each is
// read as the fullest glyph under its lines). Each benchmark times its peer beside it,
// the cell reading as first written (the tests' reference), and prints the ratio
// ratio_to_reference = reading / reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "host/page/cell_reading.hpp"
#include "pc/font.hpp"
#include "support/fake_platform.hpp"
#include "support/host/cell_reading_reference.hpp"
#include "support/run_program.hpp"

namespace zant::host {
namespace {

Raster calendar_page() {
  testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  fake.type('a', 0x1E);
  (void)testing::run_calendar(fake);
  return fake.shown_raster.value_or(Raster{});
}

Raster noise_page() {
  std::mt19937 random(7);
  Raster raster{};
  for (std::uint8_t& byte : raster.bytes()) byte = static_cast<std::uint8_t>(random());
  return raster;
}

// A glyph in every cell, a line along every cell's bottom pixel row and down every
// cell's left pixel column.
Raster glyphs_under_lines_page() {
  Raster raster{};
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const Glyph& glyph =
          glyph_of(static_cast<std::uint8_t>('!' + (row * kTextColumns + column) % 94));
      for (int line = 0; line < kCellPx; ++line) {
        raster.set_eight_pixels(row * kCellPx + line, column,
                                glyph[static_cast<std::size_t>(line)]);
      }
    }
    raster.fill_pixel_run(row * kCellPx + kCellPx - 1, 0, kScreenWidthPx - 1, 1);
  }
  for (int x = 0; x < kScreenWidthPx; x += kCellPx) {
    for (int y = 0; y < kScreenHeightPx; ++y) raster.set_pixel(x, y, 1);
  }
  return raster;
}

template <typename Read>
double median_ns(Read read, const Raster& raster, int runs_per_sample) {
  std::vector<double> samples;
  for (int sample = 0; sample < 15; ++sample) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs_per_sample; ++i) {
      TextPage page = read(raster);
      benchmark::DoNotOptimize(page);
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    samples.push_back(spent.count() / runs_per_sample);
  }
  std::nth_element(samples.begin(), samples.begin() + 7, samples.end());
  return samples[7];
}

void read_page(benchmark::State& state, const Raster& raster) {
  for (auto _ : state) {
    TextPage page = read_cells(raster);
    benchmark::DoNotOptimize(page);
  }
  // The peer, and the reading again, each timed the same way for the ratio.
  const double reference_ns = median_ns(reference::read_cells, raster, 2);
  const double reading_ns = median_ns(read_cells, raster, 50);
  state.counters["reference_us"] = reference_ns / 1000.0;
  state.counters["reading_us"] = reading_ns / 1000.0;
  state.counters["ratio_to_reference"] = reading_ns / reference_ns;
}

void BM_ReadCalendarPage(benchmark::State& state) {
  read_page(state, calendar_page());
}
BENCHMARK(BM_ReadCalendarPage)->Unit(benchmark::kMicrosecond);

void BM_ReadNoise(benchmark::State& state) {
  read_page(state, noise_page());
}
BENCHMARK(BM_ReadNoise)->Unit(benchmark::kMicrosecond);

void BM_ReadGlyphsUnderLines(benchmark::State& state) {
  read_page(state, glyphs_under_lines_page());
}
BENCHMARK(BM_ReadGlyphsUnderLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zant::host
