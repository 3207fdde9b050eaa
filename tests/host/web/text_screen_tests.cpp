#include <gtest/gtest.h>

#include <string>

#include "host/web/text_screen.hpp"
#include "pc/font.hpp"

namespace zant::testing {
namespace {

using host::web::TextScreen;

std::string row_text(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) {
    text += static_cast<char>(screen.at(row, column));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The console's teletype: a report and its prompt land where the PC put them. A
// teletype that took a line feed for a new line, ignored the backspace or did not
// scroll puts them elsewhere.
TEST(TextScreen, WritesAsTheConsoleDoes) {
  struct Case {
    std::string written;
    int row;
    std::string expected;
  };
  const std::string eighty(80, 'x');
  const Case cases[] = {
      {"\r\nIllegal function call\r\n\r\nHit any key", 1, "Illegal function call"},
      {"\r\nIllegal function call\r\n\r\nHit any key", 3, "Hit any key"},
      {"abc\ndef", 1, "   def"},                     // a line feed keeps the column
      {"abc\rX", 0, "Xbc"},                          // a carriage return goes back to column 1
      {"abc\b\bY\a", 0, "aYc"},                      // backspace, and the bell writes nothing
      {eighty + "next", 1, "next"},                  // a wrap after column 80
      {std::string(25, '\n') + "last", 24, "last"},  // the bottom row scrolls up
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.clear();
    screen.write(c.written);
    EXPECT_EQ(row_text(screen, c.row), c.expected) << c.written;
  }
}

TEST(TextScreen, ScrollingMovesEveryRowUpAndBlanksTheLast) {
  TextScreen screen;
  screen.clear();
  for (int row = 0; row < kTextRows; ++row) {
    screen.write(std::string(1, static_cast<char>('A' + row)) + "\r\n");
  }
  EXPECT_EQ(row_text(screen, 0), "B");
  EXPECT_EQ(row_text(screen, 23), "Y");
  EXPECT_EQ(row_text(screen, 24), "");
}

// Each cell is its glyph of the PC's font, at its own place on the raster.
TEST(TextScreen, DrawsEachCellWithItsGlyph) {
  TextScreen screen;
  screen.clear();
  screen.write("\r\n\r\n      Z");
  Raster raster;
  raster.fill(0xFF);
  screen.draw(raster);
  const Glyph& glyph = glyph_of('Z');
  for (int line = 0; line < kCellPx; ++line) {
    EXPECT_EQ(raster.eight_pixels(2 * kCellPx + line, 6), glyph[static_cast<std::size_t>(line)]);
    EXPECT_EQ(raster.eight_pixels(2 * kCellPx + line, 5), 0);
  }
  EXPECT_EQ(raster.eight_pixels(0, 0), 0);
}

}  // namespace
}  // namespace zant::testing
