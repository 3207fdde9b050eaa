// The page's texts as a screen reader reads them: what the cells of the screen hold,
// in reading order, laid out as the page lays them out. The frame's lines are not
// texts: they give the layout. Rows inside the frame are grouped into the bands between
// its horizontal lines and cut into the columns between its vertical lines, so that a
// day's number, its "Today" and its label read as one cell of a table, in the column
// of their weekday; the rows above the frame (the month line) are the table's header,
// cut the same way; the rest (the prompt, a report and its key prompt, any screen
// without a frame) are lines of their own.
//
// The layout travels to the page as text, one item a line: "h" (a header row), "r" (a
// row of the table) or "p" (a line), then the item's cells, each after a tab. A cell
// of the table is its texts with runs of blanks made one blank; a line keeps its blanks
// as they stand; neither has blanks at either end.
//
// Implements [x] cells -> reading order (pure) [ ] the document (zant.js builds it)
#pragma once

#include <string>

#include "host/page/cell_reading.hpp"

namespace zant::host::web {

std::string page_text_layout(const TextPage& cells);

}  // namespace zant::host::web
