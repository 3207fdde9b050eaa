/*
 * Reads text back from the run's raster: cell_char compares the eight bytes of a cell with the
 * font's glyphs, and the other methods build on it.
 */
#include "support/screen_fixture.hpp"

#include "pc/font.hpp"

namespace zant::testing {

char ScreenTest::cell_char(int row, int column) const {
  Glyph cell{};
  for (int line = 0; line < 8; ++line) {
    cell[static_cast<std::size_t>(line)] =
        run.screen.raster.eight_pixels((row - 1) * 8 + line, column - 1);
  }
  // Codes are tried upwards from the space, so a glyph shared by two codes reads as the lower one.
  for (int code = 32; code < 127; ++code) {
    if (glyph_of(static_cast<std::uint8_t>(code)) == cell) return static_cast<char>(code);
  }
  return '?';
}

std::string ScreenTest::row_text(int row, int column, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) text += cell_char(row, column + i);
  return text;
}

bool ScreenTest::cell_blank(int row, int column) const {
  return cell_char(row, column) == ' ';
}

}  // namespace zant::testing
