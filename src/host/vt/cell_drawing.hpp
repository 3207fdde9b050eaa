// The bytes that draw the cell view of the page (80 x 25 characters, read from the
// raster by read_cells) on a character terminal of any size: row by row from the
// top-left cell, clipped, never wrapped, to the terminal's rows and columns.
//
// In a UTF-8 terminal every character is written as itself. Elsewhere box-drawing
// characters are drawn with the terminal's line-drawing set, or with + - | where it has
// none, and other characters beyond ASCII as "?".
//
// Implements [x] TextPage -> terminal bytes (pure: the terminal's strings are passed in)
// [ ] writing them
#pragma once

#include <optional>
#include <string>

#include "host/page/cell_reading.hpp"

namespace zant::host {

// What the drawing needs to know of a terminal.
class CellTerminal {
 public:
  virtual ~CellTerminal() = default;
  // Moves the cursor to a cell, both counted from 0.
  virtual std::string move_to(int row, int column) const = 0;
  virtual bool utf8() const = 0;
  // In a terminal that is not UTF-8: the bytes that draw the VT100 line-drawing letter
  // (q, x, l, k, m, j, t, u, w, v, n), from the terminal's line-drawing set; nothing
  // where it has none.
  virtual std::optional<std::string> line_drawing(char vt100_letter) const = 0;
  // Whether a character written in the bottom-right cell scrolls the screen.
  virtual bool last_cell_scrolls() const = 0;
};

// Draws the page on a screen that is blank: blanks at the ends of rows are not written.
std::string draw_cells(const TextPage& page, int rows, int columns, const CellTerminal& terminal);

}  // namespace zant::host
