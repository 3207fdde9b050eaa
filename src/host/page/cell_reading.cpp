#include "host/page/cell_reading.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/page/cp437.hpp"
#include "pc/font.hpp"

// The page is read in whole words of 64 pixels: the line pixels are found a word at a
// time (along a pixel line by shifting its ten words; down the page at the edges between
// text rows), the cells are cut from the words by transposing 8 x 8 bytes, glyphs are
// looked up by their 64 bits in tables built once, and a cell that a page repeats is
// read once.

namespace zant::host {

namespace {

// A run longer than this cannot come from one glyph.
constexpr int kLongestGlyphRunPx = 8;
constexpr int kShortestLinePx = kLongestGlyphRunPx + 1;

// The 64 pixels of a cell, row by row from the top, bit 63 the top-left pixel.
using CellBits = std::uint64_t;

// Runs body(i) for each pixel line i of a text row, 0 to 7, as eight copies with
// constant indices: the words of a row's block then stay in registers.
template <typename Body>
inline void for_each_line_of_row(Body body) {
  [&body]<std::size_t... kLine>(std::index_sequence<kLine...>) {
    (body(std::integral_constant<std::size_t, kLine>{}), ...);
  }
  (std::make_index_sequence<kCellPx>{});
}

// ---- the page as words ----

constexpr std::size_t kWordsPerLine = kScreenWidthPx / 64;
static_assert(kWordsPerLine * 64 == kScreenWidthPx);
using LineWords = std::span<std::uint64_t, kWordsPerLine>;

// Eight bytes as one word, the first byte the most significant.
inline std::uint64_t big_endian_word(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__) || defined(__clang__)
    word = __builtin_bswap64(word);
#else
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFFu);
    word = swapped;
#endif
  }
  return word;
}

// The page's pixels as 200 pixel lines of ten words of 64 pixels, left to right, read
// from the raster as they are asked for; in each word bit 63 is the leftmost pixel, as
// bit 7 is in the raster's bytes.
class PageWords {
 public:
  explicit PageWords(const Raster& raster) : raster_(raster) {}
  std::uint64_t word(std::size_t y, std::size_t w) const {
    return big_endian_word(raster_.row(static_cast<int>(y)).data() + w * 8);
  }

 private:
  const Raster& raster_;
};

// The eight pixel lines of one text row, as words.
using LineArray = std::array<std::uint64_t, kWordsPerLine>;
using RowLines = std::array<LineArray, kCellPx>;

RowLines row_lines(const PageWords& page, std::size_t row) {
  RowLines lines;
  const std::size_t top = row * static_cast<std::size_t>(kCellPx);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::size_t w = 0; w < kWordsPerLine; ++w) lines[i][w] = page.word(top + i, w);
  }
  return lines;
}

// ---- cells ----

using CellRow = std::array<CellBits, kTextColumns>;

// Exchanges the blocks of `upper` that `moved` marks with the blocks of `lower` that lie
// `shift` bits above them.
inline void swap_blocks(std::uint64_t& upper, std::uint64_t& lower, int shift,
                        std::uint64_t moved) {
  const std::uint64_t difference = (upper ^ (lower >> shift)) & moved;
  upper ^= difference;
  lower ^= difference << shift;
}

// Eight words, one per pixel line, turned into eight cells: byte j of word i becomes
// byte i of cell j (an 8 x 8 transposition of bytes, by swapping ever smaller blocks).
inline void transpose_bytes(std::array<std::uint64_t, 8>& b) {
  constexpr std::uint64_t kLowHalves = 0x00000000FFFFFFFFu;
  constexpr std::uint64_t kLowQuarters = 0x0000FFFF0000FFFFu;
  constexpr std::uint64_t kLowEighths = 0x00FF00FF00FF00FFu;
  swap_blocks(b[0], b[4], 32, kLowHalves);
  swap_blocks(b[1], b[5], 32, kLowHalves);
  swap_blocks(b[2], b[6], 32, kLowHalves);
  swap_blocks(b[3], b[7], 32, kLowHalves);
  swap_blocks(b[0], b[2], 16, kLowQuarters);
  swap_blocks(b[1], b[3], 16, kLowQuarters);
  swap_blocks(b[4], b[6], 16, kLowQuarters);
  swap_blocks(b[5], b[7], 16, kLowQuarters);
  swap_blocks(b[0], b[1], 8, kLowEighths);
  swap_blocks(b[2], b[3], 8, kLowEighths);
  swap_blocks(b[4], b[5], 8, kLowEighths);
  swap_blocks(b[6], b[7], 8, kLowEighths);
}

// Stores the cells of eight pixel lines of a text row under word w: one word of each
// line, from the top.
inline void put_cells(CellRow& cells, std::size_t w, std::array<std::uint64_t, 8> block) {
  if ((block[0] | block[1] | block[2] | block[3] | block[4] | block[5] | block[6] | block[7]) !=
      0) {
    transpose_bytes(block);
  }
  std::copy(block.begin(), block.end(), cells.begin() + static_cast<std::ptrdiff_t>(w * 8));
}

CellRow cells_of(const RowLines& lines) {
  CellRow cells;
  for (std::size_t w = 0; w < kWordsPerLine; ++w) {
    put_cells(cells, w,
              {lines[0][w], lines[1][w], lines[2][w], lines[3][w], lines[4][w], lines[5][w],
               lines[6][w], lines[7][w]});
  }
  return cells;
}

// ---- long runs ----

// One pixel line, for finding its runs of at least kShortestLinePx pixels.
class Across {
 public:
  explicit Across(LineWords words) : words_(words) {}

  // A run of nine pixels or more crosses from one byte into the next, so a line without
  // two set pixels on either side of a byte's edge has none.
  bool may_hold_a_long_run() const {
    constexpr std::uint64_t kLastPixelOfEachByte = 0x0101010101010101u;
    std::uint64_t crossings = words_[kWordsPerLine - 1] & (words_[kWordsPerLine - 1] << 1);
    for (std::size_t w = 0; w + 1 < kWordsPerLine; ++w) {
      crossings |= words_[w] & ((words_[w] << 1) | (words_[w + 1] >> 63));
    }
    return (crossings & kLastPixelOfEachByte) != 0;
  }

  // Keeps the pixels that lie on a run of nine or more. Doubling: once each pixel
  // stands for the `span` pixels from it on, and_ahead<span> makes it stand for twice as
  // many; after 1, 2, 4 and 1 a pixel is set where a run of nine starts. or_behind
  // spreads each start over its nine pixels the same way.
  void keep_long_runs() {
    static_assert(kShortestLinePx == 9, "the steps below cover runs of nine pixels");
    and_ahead<1>();
    and_ahead<2>();
    and_ahead<4>();
    and_ahead<1>();
    if (std::all_of(words_.begin(), words_.end(), [](std::uint64_t w) { return w == 0; })) return;
    or_behind<1>();
    or_behind<2>();
    or_behind<4>();
    or_behind<1>();
  }

  void clear() { std::fill(words_.begin(), words_.end(), 0); }

 private:
  // Each pixel becomes itself and the pixel k to its right (none past the line's end).
  template <int k>
  void and_ahead() {
    for (std::size_t w = 0; w + 1 < kWordsPerLine; ++w) {
      words_[w] &= (words_[w] << k) | (words_[w + 1] >> (64 - k));
    }
    words_[kWordsPerLine - 1] &= words_[kWordsPerLine - 1] << k;
  }
  // Each pixel becomes itself or the pixel k to its left.
  template <int k>
  void or_behind() {
    for (std::size_t w = kWordsPerLine - 1; w > 0; --w) {
      words_[w] |= (words_[w] >> k) | (words_[w - 1] << (64 - k));
    }
    words_[0] |= words_[0] >> k;
  }

  LineWords words_;
};

// The pixels of a text row's lines that lie on runs longer than a glyph can make,
// along the pixel lines.
RowLines horizontal_lines(RowLines lines) {
  for (LineArray& line : lines) {
    Across across{LineWords(line)};
    if (across.may_hold_a_long_run()) {
      across.keep_long_runs();
    } else {
      across.clear();
    }
  }
  return lines;
}

// The cells of the pixels on runs longer than a glyph can make, down pixel columns, a
// text row at a time from the top, for 64 columns at a time. Such a run is longer than
// a text row is tall, so it crosses the edge between two rows, and a row's height of it
// on either side of the edge is enough to tell it: the columns set on the `up` lines
// just above an edge and on the kShortestLinePx - `up` lines from it down, for some
// `up`, hold one. Its pixels within a row's height of that edge are marked there; any
// further ones lie as near to the next edge it crosses.
class VerticalLineRows {
 public:
  // The next row's cells, from the top row on, given its lines and those of the row
  // below it (none for the page's last row).
  CellRow next(const RowLines& row, const RowLines* below_row) {
    constexpr std::size_t kRowPx = kCellPx;
    static_assert(kShortestLinePx > kLongestGlyphRunPx && kLongestGlyphRunPx == kCellPx,
                  "a line is longer than a text row is tall, and fits in two of them");
    CellRow cells;
    for (std::size_t w = 0; w < kWordsPerLine; ++w) {
      // What the edge above the row marked in it, line by line from the row's top.
      std::array<std::uint64_t, kRowPx>& from_top_edge = from_top_edge_[w];
      std::array<std::uint64_t, kRowPx> block = from_top_edge;
      from_top_edge = {};
      // The edge below the row.
      if (below_row != nullptr && (row[kRowPx - 1][w] & (*below_row)[0][w]) != 0) {
        // above[i]: the columns set on the i + 1 lines just above the edge; below[i] on
        // the i + 1 lines from the edge down.
        std::array<std::uint64_t, kRowPx> above{};
        std::array<std::uint64_t, kRowPx> below{};
        std::uint64_t up = ~std::uint64_t{0};
        std::uint64_t down = ~std::uint64_t{0};
        for_each_line_of_row([&](auto i) {
          up &= row[kRowPx - 1 - i][w];
          down &= (*below_row)[i][w];
          above[i] = up;
          below[i] = down;
        });
        std::uint64_t long_run = 0;
        for_each_line_of_row(
            [&](auto i) { long_run |= above[i] & below[kShortestLinePx - i - 2]; });
        for_each_line_of_row([&](auto i) {
          block[kRowPx - 1 - i] |= above[i] & long_run;
          from_top_edge[i] = below[i] & long_run;
        });
      }
      put_cells(cells, w, block);
    }
    return cells;
  }

 private:
  std::array<std::array<std::uint64_t, kCellPx>, kWordsPerLine> from_top_edge_{};
};

// ---- glyphs ----

CellBits bits_of_glyph(const Glyph& glyph) {
  return big_endian_word(glyph.data());
}

struct Candidate {
  CellBits bits;
  char32_t character;
  std::uint8_t code;
  int pixel_count;
};

// Every code with a visible glyph, looked up three ways: by its exact bits, in lookup
// order, and fullest first.
class Glyphs {
 public:
  Glyphs() {
    in_order_.reserve(256);
    const auto add_range = [this](int first, int last) {
      for (int code = first; code <= last; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const CellBits bits = bits_of_glyph(glyph_of(c));
        if (bits != 0) in_order_.push_back({bits, unicode_of_cp437(c), c, std::popcount(bits)});
      }
    };
    add_range(33, 126);
    add_range(128, 254);
    add_range(1, 31);
    add_range(127, 127);
    for (std::size_t i = 0; i < in_order_.size(); ++i) {
      std::size_t slot = slot_of(in_order_[i].bits);
      while (keys_[slot] != 0 && keys_[slot] != in_order_[i].bits) slot = (slot + 1) % kSlots;
      if (keys_[slot] == 0) {  // an earlier code with the same glyph keeps the slot
        keys_[slot] = in_order_[i].bits;
        exact_[slot] = i;
      }
    }
    // Sorted by counting: the candidates with n pixels start at at_most_[n], after all
    // fuller ones, and keep their lookup order.
    std::array<std::size_t, 65> with_count{};
    for (const Candidate& c : in_order_) ++with_count[static_cast<std::size_t>(c.pixel_count)];
    std::size_t fuller = 0;
    for (std::size_t count = with_count.size(); count-- > 0;) {
      at_most_[count] = fuller;
      fuller += with_count[count];
    }
    std::array<std::size_t, 65> next = at_most_;
    fullest_first_.resize(in_order_.size());
    for (const Candidate& c : in_order_) {
      fullest_first_[next[static_cast<std::size_t>(c.pixel_count)]++] = c;
    }
  }
  Glyphs(const Glyphs&) = delete;
  Glyphs& operator=(const Glyphs&) = delete;

  // The first code in lookup order whose glyph is exactly `cell`, if any.
  const Candidate* exact(CellBits cell) const {
    for (std::size_t slot = slot_of(cell); keys_[slot] != 0; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == cell) return &in_order_[exact_[slot]];
    }
    return nullptr;
  }

  // The fullest glyph, the first in lookup order of equally full ones, that lies inside
  // the cell and covers every pixel of it that is not a line pixel.
  const Candidate* fullest_inside(CellBits cell, CellBits lines) const {
    const CellBits needed = cell & ~lines;
    const int least = std::popcount(needed);
    const std::size_t first = at_most_[static_cast<std::size_t>(std::popcount(cell))];
    for (std::size_t i = first; i < fullest_first_.size(); ++i) {
      const Candidate& c = fullest_first_[i];
      if (c.pixel_count < least) break;
      if ((c.bits & ~cell) == 0 && (needed & ~c.bits) == 0) return &c;
    }
    return nullptr;
  }

  // The character whose glyph differs from the cell in the fewest pixels: the blank
  // when it is as near as any, else the first in lookup order of the nearest.
  char32_t nearest(CellBits cell) const {
    const int cell_count = std::popcount(cell);
    char32_t nearest = U' ';
    int nearest_distance = cell_count;  // the distance to the blank
    for (const Candidate& c : in_order_) {
      // Glyphs differ in at least as many pixels as their pixel counts do.
      if (std::abs(c.pixel_count - cell_count) >= nearest_distance) continue;
      const int distance = std::popcount(c.bits ^ cell);
      if (distance < nearest_distance) {
        nearest_distance = distance;
        nearest = c.character;
      }
    }
    return nearest;
  }

 private:
  static constexpr std::size_t kSlots = 512;  // a power of two, over twice the codes
  static std::size_t slot_of(CellBits bits) {
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> 55) % kSlots;
  }

  std::vector<Candidate> in_order_;
  std::vector<Candidate> fullest_first_;   // by pixel count, most first, then lookup order
  std::array<std::size_t, 65> at_most_{};  // the first of fullest_first_ with at most n pixels
  std::array<CellBits, kSlots> keys_{};
  std::array<std::size_t, kSlots> exact_{};  // index into in_order_
};

const Glyphs& glyphs() {
  static const Glyphs table;
  return table;
}

// ---- reading a cell ----

// The directions in which a cell's lines go on into its neighbours.
enum Direction : unsigned { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };

constexpr CellBits kLeftColumn = 0x8080808080808080u;
constexpr CellBits kRightColumn = 0x0101010101010101u;
constexpr CellBits kBottomLine = 0xFFu;

// The vertical line cells of the row above a row, of the row itself and of the row
// below it; a row beyond the page has none.
using VerticalNeighbours = std::array<CellRow, 3>;

// A direction counts where a line pixel on the cell's edge has a line pixel beside it
// in the neighbouring cell; there is none beyond the page.
unsigned line_directions(const CellRow& horizontal, const VerticalNeighbours& vertical,
                         std::size_t column) {
  const CellBits across = horizontal[column];
  const CellBits down = vertical[1][column];
  unsigned directions = 0;
  if (column > 0 && (((across & kLeftColumn) >> 7) & horizontal[column - 1]) != 0) {
    directions |= kLeft;
  }
  if (column + 1 < kTextColumns && (across & kRightColumn & (horizontal[column + 1] >> 7)) != 0) {
    directions |= kRight;
  }
  if (((down >> 56) & vertical[0][column] & kBottomLine) != 0) directions |= kUp;
  if ((down & kBottomLine & (vertical[2][column] >> 56)) != 0) directions |= kDown;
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

// What a cell reads as; for a cell of nothing but line pixels (Kind::lines) the box
// character still has to be chosen from the directions its lines go on in.
Reading read_cell(const Glyphs& glyphs, CellBits cell, CellBits lines) {
  if (cell == 0) return {U' ', Kind::blank};
  const Candidate* exact = glyphs.exact(cell);
  // The PC's own box, shade and block characters are lines already; any other glyph
  // that a frame line covers exactly (a line along a cell's bottom pixel row is an
  // underscore) reads as the line it is part of.
  if (exact != nullptr && is_box_or_block(exact->code)) return {exact->character, Kind::glyph};
  if ((cell & ~lines) == 0) return {U'\u2500', Kind::lines};
  if (exact != nullptr) return {exact->character, Kind::glyph};
  if (lines != 0) {
    // With no line pixels only the exact glyph could fit.
    if (const Candidate* fullest = glyphs.fullest_inside(cell, lines)) {
      return {fullest->character, Kind::glyph_over_lines};
    }
  }
  return {glyphs.nearest(cell), Kind::nearest};
}

// The readings of the cells already read on a page, by their pixels and line pixels. A
// page repeats a few kinds of cell (blanks, pieces of the frame, the same letters) many
// times; one found here is not read again.
class ReadingMemo {
 public:
  template <typename Read>
  Reading find_or_read(CellBits cell, CellBits lines, Read read) {
    Entry& entry = entries_[slot_of(cell, lines)];
    if (((entry.cell ^ cell) | (entry.lines ^ lines)) != 0) entry = {cell, lines, read()};
    return entry.reading;
  }

 private:
  static constexpr std::size_t kSlots = 256;
  static std::size_t slot_of(CellBits cell, CellBits lines) {
    const std::uint64_t mixed = (cell ^ (lines * 0xC2B2AE3D27D4EB4Fu)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(mixed >> 56) % kSlots;
  }

  // An entry not yet filled holds the blank cell, which reads as a blank.
  struct Entry {
    CellBits cell = 0;
    CellBits lines = 0;
    Reading reading{U' ', Kind::blank};
  };
  std::array<Entry, kSlots> entries_{};
};

// A text that a horizontal line runs under has its blanks on the line too, and they
// look like any other piece of the line. A run of such cells with a glyph of the same
// text, crossed by the same line, on either side is read as the text's blanks.
void restore_blanks_under_text(std::array<Reading, kTextColumns>& row, const CellRow& bits) {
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

// Reads every cell of the page, a text row at a time.
TextPage read_cells(const Glyphs& table, const PageWords& words) {
  TextPage text{};
  ReadingMemo memo;
  // The lines of the row read and of the two rows below it, none beyond the page.
  const auto lines_of = [&](std::size_t row) {
    return row < text.size() ? row_lines(words, row) : RowLines{};
  };
  std::array<RowLines, 3> lines{lines_of(0), lines_of(1), RowLines{}};
  VerticalLineRows vertical_rows;
  VerticalNeighbours vertical{};
  vertical[1] = vertical_rows.next(lines[0], text.size() > 1 ? &lines[1] : nullptr);
  for (std::size_t row = 0; row < text.size(); ++row) {
    lines[2] = lines_of(row + 2);
    vertical[2] = row + 1 < text.size()
                      ? vertical_rows.next(lines[1], row + 2 < text.size() ? &lines[2] : nullptr)
                      : CellRow{};
    const CellRow page = cells_of(lines[0]);
    const CellRow horizontal = cells_of(horizontal_lines(lines[0]));
    std::array<Reading, kTextColumns> readings{};
    for (std::size_t column = 0; column < readings.size(); ++column) {
      const CellBits cell = page[column];
      const CellBits horizontal_bits = horizontal[column];
      const CellBits lines_bits = horizontal_bits | vertical[1][column];
      // Most of a page is blank, and a blank cell needs no reading.
      Reading reading =
          cell == 0 ? Reading{U' ', Kind::blank} : memo.find_or_read(cell, lines_bits, [&] {
            return read_cell(table, cell, lines_bits);
          });
      if (reading.kind == Kind::lines) {
        reading.character =
            box_character(line_directions(horizontal, vertical, column), horizontal_bits != 0);
      }
      readings[column] = reading;
    }
    restore_blanks_under_text(readings, page);
    for (std::size_t column = 0; column < readings.size(); ++column) {
      text[row][column] = readings[column].character;
    }
    vertical[0] = vertical[1];
    vertical[1] = vertical[2];
    lines[0] = lines[1];
    lines[1] = lines[2];
  }
  return text;
}

}  // namespace

TextPage read_cells(const Raster& raster) {
  return read_cells(glyphs(), PageWords(raster));
}

}  // namespace zant::host
