#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "host/page/cell_reading.hpp"
#include "pc/font.hpp"
#include "support/fake_platform.hpp"
#include "support/host/cell_reading_reference.hpp"
#include "support/raster_compare.hpp"
#include "support/run_program.hpp"

namespace zant::host {
namespace {

using testing::draw_text;
using testing::set_pixel_of;

std::string utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Row r (1 to 25) of the page as text, trailing blanks cut.
std::string row_text(const TextPage& page, int row) {
  const TextRow& cells = page[static_cast<std::size_t>(row - 1)];
  std::u32string text(cells.begin(), cells.end());
  text.erase(text.find_last_not_of(U' ') + 1);
  return utf8(text);
}

void horizontal_line(Raster& raster, int y, int x_from, int x_to) {
  for (int x = x_from; x <= x_to; ++x) set_pixel_of(raster, x, y, 1);
}
void vertical_line(Raster& raster, int x, int y_from, int y_to) {
  for (int y = y_from; y <= y_to; ++y) set_pixel_of(raster, x, y, 1);
}
void draw_code(Raster& raster, int row, int column, std::uint8_t code) {
  draw_text(raster, row, column, std::string(1, static_cast<char>(code)));
}

// A cell holding exactly one glyph reads as that code's character; codes below 32 and
// from 128 are the code page's pictures and letters, not control characters or Latin-1.
TEST(CellReading, GlyphsReadAsTheirCodePageCharacters) {
  struct Case {
    std::uint8_t code;
    const char* expected;
  };
  const Case cases[] = {
      {'A', "A"},  {'~', "~"},  {0x01, "☺"}, {0x10, "►"}, {0x7F, "⌂"}, {0x82, "é"},
      {0x9E, "₧"}, {0xB3, "│"}, {0xC9, "╔"}, {0xDB, "█"}, {0xE0, "α"}, {0xFE, "■"},
  };
  for (const Case& c : cases) {
    Raster raster{};
    draw_code(raster, 5, 10, c.code);
    EXPECT_EQ(row_text(read_cells(raster), 5), "         " + std::string(c.expected))
        << "code " << int{c.code};
  }
}

// Cells of lines alone read as the box character of the directions their lines go on
// in. One box of four cells with a cross in its middle covers all eleven characters.
TEST(CellReading, LinesReadAsTheBoxCharacterOfTheirDirections) {
  Raster raster{};
  // Rows 3 to 7, columns 2 to 6: lines through the middle pixel of each cell.
  for (const int y : {19, 35, 51}) horizontal_line(raster, y, 11, 43);
  for (const int x : {11, 27, 43}) vertical_line(raster, x, 19, 51);
  const TextPage page = read_cells(raster);
  EXPECT_EQ(row_text(page, 3), " ┌─┬─┐");
  EXPECT_EQ(row_text(page, 4), " │ │ │");
  EXPECT_EQ(row_text(page, 5), " ├─┼─┤");
  EXPECT_EQ(row_text(page, 6), " │ │ │");
  EXPECT_EQ(row_text(page, 7), " └─┴─┘");
}

// A line along a cell's bottom pixel row covers exactly the underscore's glyph; a
// classifier that matched glyphs before lines would print the frame as "____".
TEST(CellReading, LineOnTheBottomPixelRowIsALineButAnUnderscoreIsText) {
  Raster raster{};
  horizontal_line(raster, 47, 0, 79);  // row 6, columns 1 to 10
  draw_code(raster, 10, 3, '_');
  const TextPage page = read_cells(raster);
  EXPECT_EQ(row_text(page, 6), "──────────");
  EXPECT_EQ(row_text(page, 10), "  _");
}

// Text with lines drawn over it keeps its characters, and the blanks between its words
// stay blanks; the line beyond the text is a line again.
TEST(CellReading, TextUnderALineKeepsItsCharactersAndBlanks) {
  Raster raster{};
  draw_text(raster, 25, 1, "GO ON NOW");
  horizontal_line(raster, 199, 0, 150);
  vertical_line(raster, 0, 150, 199);    // through the G
  vertical_line(raster, 100, 150, 199);  // beyond the text: a junction
  const TextPage page = read_cells(raster);
  EXPECT_EQ(row_text(page, 25), "GO ON NOW───┴──────");
}

// A cell that is neither reads as the glyph nearest to it: an "A" with a stray pixel.
TEST(CellReading, AnythingElseReadsAsTheNearestGlyph) {
  Raster raster{};
  draw_text(raster, 2, 2, "A");
  set_pixel_of(raster, 15, 8, 1);  // the top-right pixel of the cell, not a line
  EXPECT_EQ(row_text(read_cells(raster), 2), " A");
}

// The Calendar's own page on 22 September, through the core on a scripted machine.
TEST(CellReading, ReadsTheCalendarPageOfTheTwentySecond) {
  testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  fake.type('a', 0x1E);
  ASSERT_EQ(testing::run_calendar(fake), 0);
  ASSERT_TRUE(fake.shown_raster.has_value());
  const TextPage page = read_cells(*fake.shown_raster);
  const char* const expected[] = {
      "Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009",
      "┌──────────┬──────────┬──────────┬───────────┬──────────┬──────────┬───────────┐",
      "│          │          │  1       │  2        │ 3        │ 4        │ 5         │",
      "│          │          │          │           │          │          │           │",
      "├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤",
      "│  20      │  21      │  22 Today│  23       │ 24       │ 25       │ 26        │",
      "│          │          │  Autumn  │           │          │          │           │",
      "│          │          │          │           │          │          │           │",
      "│          │          │          │           │          │          │           │",
      "├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤",
      "│  27      │  28      │  29      │  30       │          │          │           │",
      "│          │          │          │           │          │          │           │",
      "│          │          │          │           │          │          │           │",
      "PRESS ANY KEY TO CONTINUE────────┴───────────┴──────────┴──────────┴───────────┘",
  };
  const int rows[] = {1, 2, 3, 4, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(row_text(page, rows[i]), expected[i]) << "row " << rows[i];
  }
  EXPECT_EQ(row_text(page, 9),
            "│          │Labor Day │          │           │          │          "
            "│           │");
}

// ---- the fast reading against the reference ----
// The reading works on whole words of pixels and looks glyphs up by their bits; the
// reference reads pixel by pixel and glyph by glyph. A fast reading that cut a run one
// pixel short at a word's or the page's edge, lost a direction at a cell's edge, took
// the other one of two codes that share a glyph, or broke a tie between equally full
// or equally near glyphs another way reads some cell of these rasters differently.

::testing::AssertionResult reads_as_the_reference(const Raster& raster) {
  const TextPage fast = read_cells(raster);
  const TextPage expected = reference::read_cells(raster);
  for (std::size_t row = 0; row < fast.size(); ++row) {
    for (std::size_t column = 0; column < fast[row].size(); ++column) {
      if (fast[row][column] != expected[row][column]) {
        std::ostringstream out;
        out << std::hex << "cell (row " << std::dec << row + 1 << ", column " << column + 1
            << ") reads U+" << std::hex << std::uint32_t{fast[row][column]} << ", the reference U+"
            << std::uint32_t{expected[row][column]};
        return ::testing::AssertionFailure() << out.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class RasterMaker {
 public:
  explicit RasterMaker(std::uint32_t seed) : random_(seed) {}

  // 0 to count - 1.
  int below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  void noise(Raster& raster, int per_mille) {
    for (int y = 0; y < kScreenHeightPx; ++y) {
      for (int x = 0; x < kScreenWidthPx; ++x) {
        if (below(1000) < per_mille) raster.set_pixel(x, y, 1);
      }
    }
  }

  // A run of `length_px` pixels at a random place, cut at the page's edge.
  void horizontal_run(Raster& raster, int length_px) {
    const int y = below(kScreenHeightPx);
    const int x = below(kScreenWidthPx + length_px) - length_px + 1;
    const int first = std::max(x, 0);
    const int last = std::min(x + length_px - 1, kScreenWidthPx - 1);
    if (first <= last) raster.fill_pixel_run(y, first, last, 1);
  }
  void vertical_run(Raster& raster, int length_px) {
    const int x = below(kScreenWidthPx);
    const int y = below(kScreenHeightPx + length_px) - length_px + 1;
    for (int i = std::max(y, 0); i < std::min(y + length_px, kScreenHeightPx); ++i) {
      raster.set_pixel(x, i, 1);
    }
  }

  // Lengths around the longest run a glyph makes, and some far longer.
  int run_length() {
    const int lengths[] = {1, 2, 7, 8, 9, 10, 16, 17, 63, 64, 65, 200, 640};
    return below(3) == 0 ? 1 + below(kScreenWidthPx) : lengths[below(std::size(lengths))];
  }

  std::uint8_t code() { return static_cast<std::uint8_t>(below(256)); }

 private:
  std::mt19937 random_;
};

// Draws a glyph over what the cell holds (0-based row and column).
void add_glyph(Raster& raster, int row, int column, std::uint8_t code) {
  const Glyph& glyph = glyph_of(code);
  for (int line = 0; line < kCellPx; ++line) {
    const int y = row * kCellPx + line;
    const auto bits = static_cast<std::uint8_t>(raster.eight_pixels(y, column) |
                                                glyph[static_cast<std::size_t>(line)]);
    raster.set_eight_pixels(y, column, bits);
  }
}

TEST(CellReadingMatchesTheReference, OnNoiseOfEveryDensity) {
  RasterMaker make(1);
  for (const int per_mille : {2, 20, 100, 300, 500, 700, 900, 990}) {
    for (int i = 0; i < 3; ++i) {
      Raster raster{};
      make.noise(raster, per_mille);
      EXPECT_TRUE(reads_as_the_reference(raster)) << per_mille << " per mille, raster " << i;
    }
  }
}

// Every pixel set, and lines of every length at the page's edges and inside.
TEST(CellReadingMatchesTheReference, OnRunsOfEveryLengthAndPlace) {
  Raster full{};
  full.fill(0xFF);
  EXPECT_TRUE(reads_as_the_reference(full)) << "every pixel set";
  RasterMaker make(2);
  for (const int length_px : {7, 8, 9, 10, 63, 64, 65, 639, 640}) {
    Raster raster{};
    for (int i = 0; i < 120; ++i) {
      make.horizontal_run(raster, length_px);
      make.vertical_run(raster, std::min(length_px, kScreenHeightPx));
    }
    EXPECT_TRUE(reads_as_the_reference(raster)) << "runs of " << length_px << " px";
  }
  for (int i = 0; i < 40; ++i) {
    Raster raster{};
    for (int n = 0; n < 60; ++n) {
      make.horizontal_run(raster, make.run_length());
      make.vertical_run(raster, make.run_length());
    }
    EXPECT_TRUE(reads_as_the_reference(raster)) << "mixed runs, raster " << i;
  }
}

// Glyphs with lines over and under them, and stray pixels: every kind of reading, the
// blanks under a text on a line among them.
TEST(CellReadingMatchesTheReference, OnGlyphsLinesAndStrayPixels) {
  RasterMaker make(3);
  for (int i = 0; i < 80; ++i) {
    Raster raster{};
    const bool lines_first = i % 2 == 0;
    const auto lines = [&] {
      for (int n = 0; n < 4 + make.below(40); ++n) {
        make.horizontal_run(raster, make.run_length());
        make.vertical_run(raster, make.run_length());
      }
    };
    if (lines_first) lines();
    for (int n = 0; n < make.below(1200); ++n) {
      add_glyph(raster, make.below(kTextRows), make.below(kTextColumns), make.code());
    }
    if (!lines_first) lines();
    for (int n = 0; n < make.below(30); ++n) {
      raster.set_pixel(make.below(kScreenWidthPx), make.below(kScreenHeightPx), 1);
    }
    EXPECT_TRUE(reads_as_the_reference(raster)) << "raster " << i;
  }
}

// All 256 glyphs, two cells apart, as they are, with a frame line along each of their
// pixel rows and columns, with one pixel changed, and over each other.
TEST(CellReadingMatchesTheReference, OnEveryGlyphAloneAndDisturbed) {
  const auto every_glyph = [](Raster& raster, int shift) {
    for (int code = 0; code < 256; ++code) {
      add_glyph(raster, code / 40 * 2, code % 40 * 2, static_cast<std::uint8_t>(code + shift));
    }
  };
  for (int line = -1; line < kCellPx; ++line) {
    Raster across{};
    Raster down{};
    every_glyph(across, 0);
    every_glyph(down, 0);
    if (line >= 0) {
      for (int row = 0; row < kTextRows; ++row) {
        across.fill_pixel_run(row * kCellPx + line, 0, kScreenWidthPx - 1, 1);
      }
      for (int x = line; x < kScreenWidthPx; x += kCellPx) {
        for (int y = 0; y < kScreenHeightPx; ++y) down.set_pixel(x, y, 1);
      }
    }
    EXPECT_TRUE(reads_as_the_reference(across)) << "lines along pixel row " << line;
    EXPECT_TRUE(reads_as_the_reference(down)) << "lines along pixel column " << line;
  }
  for (int pixel = 0; pixel < 64; pixel += 5) {
    Raster raster{};
    every_glyph(raster, 0);
    for (int code = 0; code < 256; ++code) {
      const int x = code % 40 * 2 * kCellPx + pixel % kCellPx;
      const int y = code / 40 * 2 * kCellPx + pixel / kCellPx;
      raster.set_pixel(x, y, 1 - raster.pixel(x, y));
    }
    EXPECT_TRUE(reads_as_the_reference(raster)) << "pixel " << pixel << " changed";
  }
  for (const int shift : {1, 37, 128}) {
    Raster raster{};
    every_glyph(raster, 0);
    every_glyph(raster, shift);
    EXPECT_TRUE(reads_as_the_reference(raster)) << "over the glyph " << shift << " codes on";
  }
}

TEST(CellReadingMatchesTheReference, OnTheCalendarPages) {
  const CalendarDate dates[] = {
      {2009, 9, 1}, {2009, 9, 7}, {2009, 9, 22}, {2009, 9, 30}, {2010, 1, 31}};
  for (const CalendarDate& date : dates) {
    testing::FakePlatform fake;
    fake.set_dates({date});
    fake.type('a', 0x1E);
    ASSERT_EQ(testing::run_calendar(fake), 0);
    ASSERT_TRUE(fake.shown_raster.has_value());
    EXPECT_TRUE(reads_as_the_reference(*fake.shown_raster)) << "day " << date.day;
  }
}

}  // namespace
}  // namespace zant::host
