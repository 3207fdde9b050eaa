// Text on the GraphicsScreen: characters into 8 x 8 cells, line ends, scrolling of
// rows 1 to 24, the fit check of printed items, and the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/types.hpp"
#include "system/call_site.hpp"
#include "system/temporary_strings.hpp"

namespace zant {

struct GraphicsScreen;
struct ScreenServices;

// Draws the glyph of a code into the cell at the text cursor, first ending the line
// when a wrap is pending (column 81); the column then advances, to 81 after column 80.
void put_char(GraphicsScreen& screen, std::uint8_t code);
// Column 1 of the next row; a line end on row 24 or 25 scrolls rows 1 to 24 up by one
// and leaves the cursor at (24, 1).
void new_line(GraphicsScreen& screen);
// Moves pixel lines 8 to 191 up to 0 to 183 and blanks lines 184 to 191; row 25 stays.
void scroll_text_viewport(GraphicsScreen& screen);

// Writes a text as one item (fit check, characters, line end). When the standard output
// is redirected the characters go there instead, each line end as CR LF, and the fit
// check counts that output's columns. A text that is a temporary string is consumed.
void print_string(ScreenServices& run, CallSite site, Text text);
// Writes format_single of the value and one blank as one item, like print_string.
void print_number(ScreenServices& run, CallSite site, Single value);

// Moves the text cursor; an absent argument keeps the current row or column. Error 5,
// with the cursor unchanged, for a value outside 0 to 255, a row outside 1 to 25 or a
// column outside 1 to 80 (tested in that order).
void locate(ScreenServices& run, CallSite site, std::optional<Integer> row,
            std::optional<Integer> column);

}  // namespace zant
