// Reads the 640 x 200 page as 80 x 25 characters, one per 8 x 8 text cell, for a
// display that can show only characters.
//
// How it works: lines are found first, over the whole page: a pixel is a line pixel
// when it lies on a straight horizontal or vertical run longer than a cell is wide,
// which no single glyph can make. Each cell is then read in this order:
//   - no pixel set: a blank;
//   - exactly the glyph of one of the PC's box, shade or block characters: that
//     character;
//   - nothing but line pixels: the box-drawing character for the directions in which
//     its lines go on into the neighbouring cells (a frame line along a cell's bottom
//     pixel row covers exactly the underscore's glyph, and reads as the line);
//   - exactly the glyph of any other code: that code's character;
//   - a glyph with line pixels drawn over it (the prompt under the frame): the
//     glyph's character, the fullest such glyph when several fit;
//   - anything else: the character whose glyph differs from the cell in the fewest
//     pixels.
// Last, a text that a horizontal line runs under (the prompt on the frame's bottom
// edge) gets its blanks back: pieces of plain line between two of its glyphs, crossed
// by the same line, read as blanks, since a blank glyph over a line looks exactly like
// the line alone.
// Codes are looked up printable ASCII first, then 128 to 254, then the graphic codes
// below 32, so that a glyph that two codes share reads as the everyday one.
//
// Implements [x] raster -> characters (pure, no terminal) [ ] drawing them
// Pairs with TerminalDisplay.
#pragma once

#include <array>

#include "pc/raster.hpp"

namespace zant::host {

using TextRow = std::array<char32_t, kTextColumns>;
using TextPage = std::array<TextRow, kTextRows>;

TextPage read_cells(const Raster& raster);

}  // namespace zant::host
