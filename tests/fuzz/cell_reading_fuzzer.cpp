// Fuzzes the terminal's cell reading against the reading as first written (the tests'
// reference, pixel by pixel and glyph by glyph): on every raster both must read every
// one of the 80 x 25 cells as the same character.
//
// How it works: the input is a little drawing program. Its first byte chooses how the
// raster starts (blank, every pixel set, or the input's own bytes over and over); then
// each step of four bytes draws a glyph into a cell (over what is there), a horizontal
// or vertical run of a chosen length anywhere (around the longest run a glyph makes as
// well as across the page), a single pixel, or a whole cell's byte pattern. Runs that
// stop one pixel short of a line, cross a word's or a cell's edge, or touch the page's
// edge, glyphs under lines and near-glyphs all come out of a few steps.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.hpp"
#include "host/page/cell_reading.hpp"
#include "pc/font.hpp"
#include "support/host/cell_reading_reference.hpp"

namespace zant::fuzz {
namespace {

void add_glyph(Raster& raster, int row, int column, std::uint8_t code) {
  const Glyph& glyph = glyph_of(code);
  for (int line = 0; line < kCellPx; ++line) {
    const int y = row * kCellPx + line;
    raster.set_eight_pixels(y, column,
                            static_cast<std::uint8_t>(raster.eight_pixels(y, column) |
                                                      glyph[static_cast<std::size_t>(line)]));
  }
}

// Lengths near the longest run a glyph makes are the ones that matter most.
int run_length(std::uint8_t choice) {
  return choice < 128 ? 6 + choice % 6 : 1 + (choice - 128) * 5;
}

Raster raster_of(FuzzedDataProvider& input) {
  Raster raster{};
  const std::uint8_t start = input.ConsumeIntegral<std::uint8_t>();
  if (start % 4 == 1) raster.fill(0xFF);
  if (start % 4 == 2) {
    const std::string bytes =
        input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(1, 64));
    auto page = raster.bytes();
    for (std::size_t i = 0; i < page.size() && !bytes.empty(); ++i) {
      page[i] = static_cast<std::uint8_t>(bytes[i % bytes.size()]);
    }
  }
  while (input.remaining_bytes() >= 4) {
    const auto kind = input.ConsumeIntegral<std::uint8_t>();
    const auto a = input.ConsumeIntegral<std::uint8_t>();
    const auto b = input.ConsumeIntegral<std::uint8_t>();
    const auto c = input.ConsumeIntegral<std::uint8_t>();
    const int x = (a | ((kind & 0x0F) << 8)) % kScreenWidthPx;
    const int y = b % kScreenHeightPx;
    switch (kind >> 4 & 7) {
      case 0:
      case 1:
        add_glyph(raster, y % kTextRows, x % kTextColumns, c);
        break;
      case 2:
      case 3: {
        const int last = std::min(x + run_length(c) - 1, kScreenWidthPx - 1);
        raster.fill_pixel_run(y, x, last, 1);
        break;
      }
      case 4:
      case 5:
        for (int i = y; i < std::min(y + run_length(c), kScreenHeightPx); ++i)
          raster.set_pixel(x, i, 1);
        break;
      case 6:
        raster.set_pixel(x, y, 1 - raster.pixel(x, y));
        break;
      default:
        for (int line = 0; line < kCellPx; ++line) {
          raster.set_eight_pixels(y % kTextRows * kCellPx + line, x % kTextColumns,
                                  static_cast<std::uint8_t>(c << (line % 4) | c >> (8 - line % 4)));
        }
        break;
    }
  }
  return raster;
}

}  // namespace
}  // namespace zant::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zant;
  FuzzedDataProvider input(data, size);
  const Raster raster = fuzz::raster_of(input);
  const host::TextPage fast = host::read_cells(raster);
  const host::TextPage expected = host::reference::read_cells(raster);
  for (std::size_t row = 0; row < fast.size(); ++row) {
    for (std::size_t column = 0; column < fast[row].size(); ++column) {
      if (fast[row][column] != expected[row][column]) {
        char what[96];
        std::snprintf(what, sizeof what,
                      "cell (row %zu, column %zu) reads U+%04X, the reference U+%04X", row + 1,
                      column + 1, static_cast<unsigned>(fast[row][column]),
                      static_cast<unsigned>(expected[row][column]));
        fuzz::property_failed(what);
      }
    }
  }
  return 0;
}
