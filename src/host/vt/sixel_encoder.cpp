// How it works: the image is cut into bands of six rows. Each band is first filled with
// colour 0 (one run across the whole width; left out when black is left undrawn), and
// colour 1 is drawn over it: a sixel
// terminal keeps the last colour drawn on a pixel, so black needs no pattern of its own
// and costs a few bytes a band. For colour 1 the band's six page rows are looked up
// through the fit's row mapping, and one sixel value (bit k for the band's row k) is made
// per page column, eight columns at a time from the raster's bytes through a table that
// spreads a byte's eight pixels into eight lanes of a 64-bit word. Each page column's
// value stands for `scale` image columns, so equal neighbours and the repeats of a column
// join into one run, written as "!n" when that is shorter; runs longer than 255 are split,
// as libsixel does for terminals that read no longer repeat. A colour-1 line that draws
// nothing is left out, and so is the blank end of one. When the image carries the fit's
// offset, each line begins with a run of undrawn pixels and the bands above the page
// draw nothing.
#include "host/vt/sixel_encoder.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace zant::host {

namespace {

constexpr int kBandRows = 6;
constexpr char kNoPixels = '?';  // the sixel character of value 0
constexpr int kLongestRepeat = 255;

// kSpread[b]: the pixel i of byte b (bit 7 - i, i from the left) as bit 0 of byte i.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> spread{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned i = 0; i < 8; ++i) {
      spread[byte] |= static_cast<std::uint64_t>((byte >> (7 - i)) & 1u) << (8 * i);
    }
  }
  return spread;
}();

using BandValues = std::array<std::uint8_t, kScreenWidthPx>;
constexpr std::array<std::uint8_t, Raster::kBytesPerRow> kBlackRow{};

// The pixels of the band's six rows, a row of black standing in for those below the
// image.
using BandRows = std::array<const std::uint8_t*, kBandRows>;

// Colour 1's sixel value for each page column of the band.
void colour_one_values(const BandRows& rows, BandValues& values) {
  for (std::size_t column = 0; column < Raster::kBytesPerRow; ++column) {
    std::uint64_t lanes = 0;  // lane i: the value of pixel i of this byte column
    for (std::size_t k = 0; k < kBandRows; ++k) lanes |= kSpread[rows[k][column]] << k;
    // Each lane holds six bits, so the word's bytes are the eight values as they are.
    std::uint8_t* const out = values.data() + column * 8;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &lanes, sizeof lanes);
    } else {
      for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(lanes >> (8 * i));
    }
  }
}

void put_run(std::string& out, std::uint8_t value, int count) {
  const char sixel = static_cast<char>(kNoPixels + value);
  for (; count > kLongestRepeat; count -= kLongestRepeat) {
    out += "!255";
    out.push_back(sixel);
  }
  if (count <= 3) {
    out.append(static_cast<std::size_t>(count), sixel);
    return;
  }
  std::array<char, 4> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), count).ptr;
  out.push_back('!');
  out.append(digits.data(), end);
  out.push_back(sixel);
}

// Writes colour 1's line of a band, `left_px` columns in, each page column `scale` image
// columns wide, after the band's colour-0 line when it has one; nothing when the line
// would draw no pixel.
void put_colour_one_line(std::string& out, const BandValues& values, int scale, int left_px,
                         bool after_colour_zero) {
  const auto last =
      std::find_if(values.rbegin(), values.rend(), [](std::uint8_t v) { return v != 0; });
  if (last == values.rend()) return;
  const auto end = last.base();
  if (after_colour_zero) out += "$";
  out += "#1";
  put_run(out, 0, left_px);
  for (auto run = values.begin(); run != end;) {
    const auto next = std::find_if(run + 1, end, [&](std::uint8_t v) { return v != *run; });
    put_run(out, *run, static_cast<int>(next - run) * scale);
    run = next;
  }
}

void put_header(std::string& out, int width_px, int height_px) {
  out += "\x1bP7;1;0q\"1;1;";
  out += std::to_string(width_px);
  out += ';';
  out += std::to_string(height_px);
  out += "#0;2;0;0;0#1;2;100;100;100";
}

}  // namespace

std::string encode_sixel(const Raster& page, const GraphicsFit& fit, SixelOrigin origin,
                         SixelBlack black) {
  const bool draw_black = black == SixelBlack::drawn;
  const bool offset = origin == SixelOrigin::area;
  const int left_px = offset ? fit.image.x_px : 0;
  const int above_px = offset ? fit.image.y_px : 0;
  const int height = fit.image.height_px;
  const int sixel_height = above_px + height;
  std::string out;
  out.reserve(16 * 1024);
  put_header(out, left_px + fit.image.width_px, sixel_height);
  BandValues values{};
  for (int top = 0; top < sixel_height; top += kBandRows) {
    if (top > 0) out.push_back('-');
    BandRows rows{};
    unsigned image_rows = 0;  // bit k: the band's row k is a row of the image
    for (int k = 0; k < kBandRows; ++k) {
      const int y = top + k - above_px;
      const bool in_image = y >= 0 && y < height;
      rows[static_cast<std::size_t>(k)] =
          in_image ? page.row(page_row_shown_at(y, height)).data() : kBlackRow.data();
      if (in_image) image_rows |= 1u << k;
    }
    if (image_rows == 0) continue;  // a band of the offset above the image
    colour_one_values(rows, values);
    if (draw_black) {
      out += "#0";
      put_run(out, 0, left_px);
      put_run(out, static_cast<std::uint8_t>(image_rows), fit.image.width_px);
    }
    put_colour_one_line(out, values, fit.scale, left_px, draw_black);
  }
  out += "\x1b\\";
  return out;
}

}  // namespace zant::host
