// How it works: the image is cut into bands of six rows. For each band the six page rows
// it shows are looked up through the fit's row mapping, and one sixel value (bit k for
// the band's row k) is made for colour 1 per page column, straight from the raster's
// bytes; colour 0's value is its complement within the band's rows. Each page column's
// value stands for `scale` image columns, so equal neighbours and the repeats of a
// column join into one run, written as "!n" when that is shorter. A line that draws
// nothing is left out, and so is the blank end of a line.
#include "host/common/sixel_encoder.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace zant::host {

namespace {

constexpr int kBandRows = 6;
constexpr char kNoPixels = '?';  // the sixel character of value 0

using BandValues = std::array<std::uint8_t, kScreenWidthPx>;

// Colour 1's sixel value for each page column of the band whose rows show `page_rows`.
void colour_one_values(const Raster& page, const std::array<int, kBandRows>& page_rows,
                       std::size_t row_count, BandValues& values) {
  for (int column = 0; column < Raster::kBytesPerRow; ++column) {
    std::array<unsigned, kBandRows> bytes{};
    for (std::size_t k = 0; k < row_count; ++k) bytes[k] = page.eight_pixels(page_rows[k], column);
    for (unsigned bit = 0; bit < 8; ++bit) {
      unsigned value = 0;
      for (std::size_t k = 0; k < row_count; ++k) value |= ((bytes[k] >> (7 - bit)) & 1u) << k;
      values[static_cast<std::size_t>(column) * 8 + bit] = static_cast<std::uint8_t>(value);
    }
  }
}

void put_run(std::string& out, std::uint8_t value, int count) {
  const char sixel = static_cast<char>(kNoPixels + value);
  if (count <= 3) {
    out.append(static_cast<std::size_t>(count), sixel);
    return;
  }
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), count).ptr;
  out.push_back('!');
  out.append(digits.data(), end);
  out.push_back(sixel);
}

// Writes one colour's line of a band: the values XOR `flip` (0 for colour 1, the band's
// row mask for colour 0), each page column `scale` image columns wide. False, writing
// nothing, when the line would draw no pixel.
bool put_line(std::string& out, const BandValues& values, std::uint8_t flip, int colour, int scale,
              bool after_line) {
  int last_drawn = -1;
  for (int x = 0; x < kScreenWidthPx; ++x) {
    if ((values[static_cast<std::size_t>(x)] ^ flip) != 0) last_drawn = x;
  }
  if (last_drawn < 0) return false;
  if (after_line) out.push_back('$');
  out.push_back('#');
  out.push_back(static_cast<char>('0' + colour));
  int x = 0;
  while (x <= last_drawn) {
    const auto value = static_cast<std::uint8_t>(values[static_cast<std::size_t>(x)] ^ flip);
    int end = x + 1;
    while (end <= last_drawn && (values[static_cast<std::size_t>(end)] ^ flip) == value) ++end;
    put_run(out, value, (end - x) * scale);
    x = end;
  }
  return true;
}

void put_header(std::string& out, const GraphicsFit& fit) {
  out += "\x1bP7;1;0q\"1;1;";
  out += std::to_string(fit.image.width_px);
  out += ';';
  out += std::to_string(fit.image.height_px);
  out += "#0;2;0;0;0#1;2;100;100;100";
}

}  // namespace

std::string encode_sixel(const Raster& page, const GraphicsFit& fit) {
  std::string out;
  out.reserve(32 * 1024);
  put_header(out, fit);
  const int height = fit.image.height_px;
  BandValues values{};
  for (int top = 0; top < height; top += kBandRows) {
    const auto row_count = static_cast<std::size_t>(std::min(kBandRows, height - top));
    std::array<int, kBandRows> page_rows{};
    for (std::size_t k = 0; k < row_count; ++k) {
      page_rows[k] = page_row_of_image_row(top + static_cast<int>(k), height);
    }
    colour_one_values(page, page_rows, row_count, values);
    if (top > 0) out.push_back('-');
    const auto row_mask = static_cast<std::uint8_t>((1u << row_count) - 1u);
    const bool drew = put_line(out, values, 0, 1, fit.scale, false);
    put_line(out, values, row_mask, 0, fit.scale, drew);
  }
  out += "\x1b\\";
  return out;
}

}  // namespace zant::host
