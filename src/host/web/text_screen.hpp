// The 80 x 25 text screen of the PC's text mode as the console's teletype writes it:
// characters at the cursor, carriage return, line feed, backspace and the bell, a
// wrap after column 80 and a scroll at the bottom; drawn with the PC's 8 x 8 font, so
// that a report and its key prompt look as they did on the PC's screen.
//
// Implements [x] teletype output [x] drawing with the font [ ] colours (white on black)
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/raster.hpp"
#include "pc/types.hpp"

namespace zant::host::web {

class TextScreen {
 public:
  // Blanks every cell and puts the cursor at row 1, column 1.
  void clear();
  void write(std::string_view bytes);
  // The screen as the 640 x 200 raster of its cells.
  void draw(Raster& raster) const;
  std::uint8_t at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * kTextColumns + column)];
  }

 private:
  void put(std::uint8_t code);
  void line_feed();

  std::array<std::uint8_t, static_cast<std::size_t>(kTextRows* kTextColumns)> cells_{};
  int row_ = 0;
  int column_ = 0;
};

}  // namespace zant::host::web
