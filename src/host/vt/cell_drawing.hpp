// The bytes that draw the cell view of the page (80 x 25 characters, read from the
// raster by read_cells) on a character terminal of any size: row by row, centred in a
// terminal larger than the page (as the pictures are), from its top-left cell in a
// smaller one, clipped, never wrapped, to the terminal's columns. A terminal lower than
// 25 rows shows the page without some of its empty rows (shown_page_rows), a terminal
// narrower than 80 columns without some of its blank columns (shown_page_columns), so
// that every text, every line and the prompt stay in sight as long as they can.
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
#include <vector>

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

// The page's rows (counted from 0) that a terminal of `rows` rows shows, top to bottom.
// A terminal of 25 rows or more shows all 25. A lower one leaves out empty rows, those
// of nothing but blanks and vertical lines (the day cells' unwritten rows), taking one
// in turn from each band between two rows with horizontal lines, the lowest band and
// its lowest empty row first, until the page fits: a 24-row terminal loses the last
// week's bottom empty row. Where there are not enough empty rows, the rows below the
// terminal's last are cut off.
std::vector<int> shown_page_rows(const TextPage& page, int rows);

// The page's columns (counted from 0) that a terminal of `columns` columns shows, left to
// right. A terminal of 80 columns or more shows all 80. A narrower one leaves out blank
// columns of the cells, those of nothing but blanks and horizontal lines in every row
// that part no two characters of a text from each other, taking one in turn from each
// band between two columns with vertical lines (the day columns), the rightmost band and
// its rightmost blank column first, until the page fits: a 79-column terminal loses a
// blank column of the Saturdays. Where there are not enough blank columns (fewer
// columns than page_columns_needed()), the columns right of the terminal's last are cut
// off.
std::vector<int> shown_page_columns(const TextPage& page, int columns);

// The fewest columns that show every text and every line of the page: the width of the
// page without all the blank columns shown_page_columns may leave out.
int page_columns_needed(const TextPage& page);

// Draws the page on a screen of `rows` x `columns` that is blank: blanks at the ends of
// rows are not written, and a run of blanks inside a row is stepped over by a move of
// the cursor where the move takes fewer bytes.
std::string draw_cells(const TextPage& page, int rows, int columns, const CellTerminal& terminal);

}  // namespace zant::host
