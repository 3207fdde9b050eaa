#include "support/host/cell_reading_reference.hpp"

#include <bit>
#include <cstdint>
#include <vector>

#include "host/page/cp437.hpp"
#include "pc/font.hpp"

namespace zant::host::reference {

namespace {

// A run longer than this cannot come from one glyph.
constexpr int kLongestGlyphRunPx = 8;

// The 64 pixels of a cell, row by row from the top, bit 63 the top-left pixel.
using CellBits = std::uint64_t;

CellBits bits_of_glyph(const Glyph& glyph) {
  CellBits bits = 0;
  for (const std::uint8_t line : glyph) bits = (bits << 8) | line;
  return bits;
}

struct Candidate {
  std::uint8_t code;
  CellBits bits;
};

// Every code with a visible glyph, in lookup order, and the blank.
const std::vector<Candidate>& candidates() {
  static const std::vector<Candidate> all = [] {
    std::vector<Candidate> list;
    const auto add_range = [&list](int first, int last) {
      for (int code = first; code <= last; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const CellBits bits = bits_of_glyph(glyph_of(c));
        if (bits != 0) list.push_back({c, bits});
      }
    };
    add_range(33, 126);
    add_range(128, 254);
    add_range(1, 31);
    add_range(127, 127);
    return list;
  }();
  return all;
}

// A set of pixels of the page, one bit each, off the page nothing.
class PixelMask {
 public:
  PixelMask() = default;
  explicit PixelMask(const Raster& pixels) : pixels_(pixels) {}
  bool at(int x_px, int y_px) const {
    if (x_px < 0 || x_px >= kScreenWidthPx || y_px < 0 || y_px >= kScreenHeightPx) return false;
    return pixels_.pixel(x_px, y_px) != 0;
  }
  void set(int x_px, int y_px) { pixels_.set_pixel(x_px, y_px, 1); }
  // The 64 pixels of the text cell at `row`, `column` (0-based), line by line from the
  // top, bit 63 the top-left pixel.
  CellBits cell(int row, int column) const {
    CellBits bits = 0;
    for (int line = 0; line < kCellPx; ++line) {
      bits = (bits << 8) | pixels_.eight_pixels(row * kCellPx + line, column);
    }
    return bits;
  }

 private:
  Raster pixels_{};
};

bool pixel(const Raster& raster, int x_px, int y_px) {
  return raster.pixel(x_px, y_px) != 0;
}

// The pixels on runs longer than a glyph can make, along rows or along columns.
PixelMask long_runs(const Raster& raster, bool along_rows) {
  PixelMask mask;
  const int lines = along_rows ? kScreenHeightPx : kScreenWidthPx;
  const int length = along_rows ? kScreenWidthPx : kScreenHeightPx;
  for (int line = 0; line < lines; ++line) {
    const auto lit = [&](int at) {
      return along_rows ? pixel(raster, at, line) : pixel(raster, line, at);
    };
    int at = 0;
    while (at < length) {
      if (!lit(at)) {
        ++at;
        continue;
      }
      const int start = at;
      while (at < length && lit(at)) ++at;
      if (at - start <= kLongestGlyphRunPx) continue;
      for (int i = start; i < at; ++i) {
        if (along_rows) {
          mask.set(i, line);
        } else {
          mask.set(line, i);
        }
      }
    }
  }
  return mask;
}

PixelMask horizontal_lines(const Raster& raster) {
  return long_runs(raster, true);
}
PixelMask vertical_lines(const Raster& raster) {
  return long_runs(raster, false);
}

// The directions in which a cell's lines go on into its neighbours.
enum Direction : unsigned { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };

unsigned line_directions(const PixelMask& horizontal, const PixelMask& vertical, int row,
                         int column) {
  const int x0 = column * 8;
  const int y0 = row * 8;
  unsigned directions = 0;
  for (int i = 0; i < 8; ++i) {
    if (horizontal.at(x0, y0 + i) && horizontal.at(x0 - 1, y0 + i)) directions |= kLeft;
    if (horizontal.at(x0 + 7, y0 + i) && horizontal.at(x0 + 8, y0 + i)) directions |= kRight;
    if (vertical.at(x0 + i, y0) && vertical.at(x0 + i, y0 - 1)) directions |= kUp;
    if (vertical.at(x0 + i, y0 + 7) && vertical.at(x0 + i, y0 + 8)) directions |= kDown;
  }
  return directions;
}

char32_t box_character(unsigned directions, bool has_horizontal) {
  switch (directions) {
    case kRight | kDown:
      return U'\u250C';  // ┌
    case kLeft | kDown:
      return U'\u2510';  // ┐
    case kRight | kUp:
      return U'\u2514';  // └
    case kLeft | kUp:
      return U'\u2518';  // ┘
    case kUp | kDown | kRight:
      return U'\u251C';  // ├
    case kUp | kDown | kLeft:
      return U'\u2524';  // ┤
    case kLeft | kRight | kDown:
      return U'\u252C';  // ┬
    case kLeft | kRight | kUp:
      return U'\u2534';  // ┴
    case kLeft | kRight | kUp | kDown:
      return U'\u253C';  // ┼
    case kLeft:
    case kRight:
    case kLeft | kRight:
      return U'\u2500';  // ─
    case kUp:
    case kDown:
    case kUp | kDown:
      return U'\u2502';  // │
    default:
      return has_horizontal ? U'\u2500' : U'\u2502';  // a line that stays in its cell
  }
}

bool is_box_or_block(std::uint8_t code) {
  return code >= 0xB0 && code <= 0xDF;
}

enum class Kind : std::uint8_t { blank, glyph, lines, glyph_over_lines, nearest };

struct Reading {
  char32_t character;
  Kind kind;
};

Reading read_cell(CellBits cell, CellBits lines, CellBits horizontal_bits, unsigned directions) {
  if (cell == 0) return {U' ', Kind::blank};
  const auto& all = candidates();
  const Candidate* exact = nullptr;
  for (const Candidate& c : all) {
    if (c.bits == cell) {
      exact = &c;
      break;
    }
  }
  // The PC's own box, shade and block characters are lines already; any other glyph
  // that a frame line covers exactly (a line along a cell's bottom pixel row is an
  // underscore) reads as the line it is part of.
  if (exact != nullptr && is_box_or_block(exact->code)) {
    return {unicode_of_cp437(exact->code), Kind::glyph};
  }
  if ((cell & ~lines) == 0) return {box_character(directions, horizontal_bits != 0), Kind::lines};
  if (exact != nullptr) return {unicode_of_cp437(exact->code), Kind::glyph};

  const Candidate* fullest = nullptr;
  for (const Candidate& c : all) {
    const bool inside = (c.bits & ~cell) == 0;
    const bool rest_is_lines = ((cell & ~c.bits) & ~lines) == 0;
    if (inside && rest_is_lines &&
        (fullest == nullptr || std::popcount(c.bits) > std::popcount(fullest->bits))) {
      fullest = &c;
    }
  }
  if (fullest != nullptr) return {unicode_of_cp437(fullest->code), Kind::glyph_over_lines};

  char32_t nearest = U' ';
  int nearest_distance = std::popcount(cell);  // the distance to the blank
  for (const Candidate& c : all) {
    const int distance = std::popcount(c.bits ^ cell);
    if (distance < nearest_distance) {
      nearest_distance = distance;
      nearest = unicode_of_cp437(c.code);
    }
  }
  return {nearest, Kind::nearest};
}

// A text that a horizontal line runs under has its blanks on the line too, and they
// look like any other piece of the line. A run of such cells with a glyph of the same
// text, crossed by the same line, on either side is read as the text's blanks.
void restore_blanks_under_text(std::array<Reading, kTextColumns>& row,
                               const std::array<CellBits, kTextColumns>& bits) {
  const auto plain_line = [&](int column) {
    const Reading& r = row[static_cast<std::size_t>(column)];
    return r.kind == Kind::lines && r.character == U'\u2500';
  };
  int column = 0;
  while (column < kTextColumns) {
    if (!plain_line(column)) {
      ++column;
      continue;
    }
    const int first = column;
    const CellBits line = bits[static_cast<std::size_t>(first)];
    while (column < kTextColumns && plain_line(column) &&
           bits[static_cast<std::size_t>(column)] == line) {
      ++column;
    }
    const auto text_over = [&](int neighbour) {
      if (neighbour < 0 || neighbour >= kTextColumns) return false;
      const auto n = static_cast<std::size_t>(neighbour);
      return row[n].kind == Kind::glyph_over_lines && (line & ~bits[n]) == 0;
    };
    if (text_over(first - 1) && text_over(column)) {
      for (int i = first; i < column; ++i) row[static_cast<std::size_t>(i)].character = U' ';
    }
  }
}

}  // namespace

TextPage read_cells(const Raster& raster) {
  const PixelMask horizontal = horizontal_lines(raster);
  const PixelMask vertical = vertical_lines(raster);
  const PixelMask page(raster);
  TextPage text{};
  for (int row = 0; row < kTextRows; ++row) {
    std::array<Reading, kTextColumns> readings{};
    std::array<CellBits, kTextColumns> bits{};
    for (int column = 0; column < kTextColumns; ++column) {
      const auto c = static_cast<std::size_t>(column);
      bits[c] = page.cell(row, column);
      const CellBits horizontal_bits = horizontal.cell(row, column);
      const CellBits lines = horizontal_bits | vertical.cell(row, column);
      const unsigned directions =
          bits[c] == 0 ? 0u : line_directions(horizontal, vertical, row, column);
      readings[c] = read_cell(bits[c], lines, horizontal_bits, directions);
    }
    restore_blanks_under_text(readings, bits);
    for (std::size_t c = 0; c < readings.size(); ++c) {
      text[static_cast<std::size_t>(row)][c] = readings[c].character;
    }
  }
  return text;
}

}  // namespace zant::host::reference
