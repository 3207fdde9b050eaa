#include <gtest/gtest.h>

#include <string>

#include "host/common/cell_classifier.hpp"
#include "pc/font.hpp"
#include "support/fake_platform.hpp"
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
TEST(CellClassifier, GlyphsReadAsTheirCodePageCharacters) {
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
    EXPECT_EQ(row_text(classify_page(raster), 5), "         " + std::string(c.expected))
        << "code " << int{c.code};
  }
}

// Cells of lines alone read as the box character of the directions their lines go on
// in. One box of four cells with a cross in its middle covers all eleven characters.
TEST(CellClassifier, LinesReadAsTheBoxCharacterOfTheirDirections) {
  Raster raster{};
  // Rows 3 to 7, columns 2 to 6: lines through the middle pixel of each cell.
  for (const int y : {19, 35, 51}) horizontal_line(raster, y, 11, 43);
  for (const int x : {11, 27, 43}) vertical_line(raster, x, 19, 51);
  const TextPage page = classify_page(raster);
  EXPECT_EQ(row_text(page, 3), " ┌─┬─┐");
  EXPECT_EQ(row_text(page, 4), " │ │ │");
  EXPECT_EQ(row_text(page, 5), " ├─┼─┤");
  EXPECT_EQ(row_text(page, 6), " │ │ │");
  EXPECT_EQ(row_text(page, 7), " └─┴─┘");
}

// A line along a cell's bottom pixel row covers exactly the underscore's glyph; a
// classifier that matched glyphs before lines would print the frame as "____".
TEST(CellClassifier, LineOnTheBottomPixelRowIsALineButAnUnderscoreIsText) {
  Raster raster{};
  horizontal_line(raster, 47, 0, 79);  // row 6, columns 1 to 10
  draw_code(raster, 10, 3, '_');
  const TextPage page = classify_page(raster);
  EXPECT_EQ(row_text(page, 6), "──────────");
  EXPECT_EQ(row_text(page, 10), "  _");
}

// Text with lines drawn over it keeps its characters, and the blanks between its words
// stay blanks; the line beyond the text is a line again.
TEST(CellClassifier, TextUnderALineKeepsItsCharactersAndBlanks) {
  Raster raster{};
  draw_text(raster, 25, 1, "GO ON NOW");
  horizontal_line(raster, 199, 0, 150);
  vertical_line(raster, 0, 150, 199);    // through the G
  vertical_line(raster, 100, 150, 199);  // beyond the text: a junction
  const TextPage page = classify_page(raster);
  EXPECT_EQ(row_text(page, 25), "GO ON NOW───┴──────");
}

// A cell that is neither reads as the glyph nearest to it: an "A" with a stray pixel.
TEST(CellClassifier, AnythingElseReadsAsTheNearestGlyph) {
  Raster raster{};
  draw_text(raster, 2, 2, "A");
  set_pixel_of(raster, 15, 8, 1);  // the top-right pixel of the cell, not a line
  EXPECT_EQ(row_text(classify_page(raster), 2), " A");
}

// The Calendar's own page on 22 September, through the core on a scripted machine.
TEST(CellClassifier, ReadsTheCalendarPageOfTheTwentySecond) {
  testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  fake.type('a', 0x1E);
  ASSERT_EQ(testing::run_calendar(fake), 0);
  ASSERT_TRUE(fake.shown_raster.has_value());
  const TextPage page = classify_page(*fake.shown_raster);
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

}  // namespace
}  // namespace zant::host
