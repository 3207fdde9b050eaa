#include "host/web/page_text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/page/cp437.hpp"

namespace zant::host::web {

namespace {

constexpr char32_t kFirstDrawing = U'\u2500';  // the box-drawing characters, then
constexpr char32_t kLastDrawing = U'\u259F';   // the blocks and shades
constexpr char32_t kFirstBlock = U'\u2580';

bool is_drawing(char32_t c) {
  return c >= kFirstDrawing && c <= kLastDrawing;
}

// Box-drawing characters that run only across, or only down; every other one (corners,
// tees, crossings) runs both ways.
bool runs_only_across(char32_t c) {
  switch (c) {
    case U'\u2500':  // ─
    case U'\u2501':  // ━
    case U'\u2504':
    case U'\u2505':
    case U'\u2508':
    case U'\u2509':
    case U'\u254C':
    case U'\u254D':
    case U'\u2550':  // ═
      return true;
    default:
      return false;
  }
}

bool runs_only_down(char32_t c) {
  switch (c) {
    case U'\u2502':  // │
    case U'\u2503':  // ┃
    case U'\u2506':
    case U'\u2507':
    case U'\u250A':
    case U'\u250B':
    case U'\u254E':
    case U'\u254F':
    case U'\u2551':  // ║
      return true;
    default:
      return false;
  }
}

bool is_line(char32_t c) {
  return c >= kFirstDrawing && c < kFirstBlock;
}
bool runs_across(char32_t c) {
  return is_line(c) && !runs_only_down(c);
}
bool runs_down(char32_t c) {
  return is_line(c) && !runs_only_across(c);
}

enum class Blanks : std::uint8_t { as_shown, made_one };

// Cells [first, last) of a row as text: the drawing left out, no blanks at either end,
// those between texts as shown or made one.
std::string text_of(const TextRow& row, int first, int last, Blanks blanks) {
  std::string text;
  int blanks_pending = 0;
  for (int column = first; column < last; ++column) {
    char32_t c = row[static_cast<std::size_t>(column)];
    if (is_drawing(c) || c == U'\0') c = U' ';
    if (c == U' ') {
      if (!text.empty()) ++blanks_pending;
      continue;
    }
    if (blanks_pending > 0)
      text.append(blanks == Blanks::made_one ? 1 : static_cast<std::size_t>(blanks_pending), ' ');
    blanks_pending = 0;
    append_utf8(text, c);
  }
  return text;
}

void append_piece(std::string& cell, const std::string& piece) {
  if (piece.empty()) return;
  if (!cell.empty()) cell += ' ';
  cell += piece;
}

// The grid: its rows that carry a line across, and the columns that carry a line down
// between the first and the last of those rows.
struct Grid {
  std::vector<int> line_rows;
  std::vector<int> line_columns;
  bool found() const { return line_rows.size() >= 2 && line_columns.size() >= 2; }
};

Grid grid_of(const TextPage& cells) {
  Grid grid;
  for (int row = 0; row < kTextRows; ++row) {
    const TextRow& cells_of_row = cells[static_cast<std::size_t>(row)];
    if (std::any_of(cells_of_row.begin(), cells_of_row.end(), runs_across)) {
      grid.line_rows.push_back(row);
    }
  }
  if (grid.line_rows.size() < 2) return grid;
  for (int column = 0; column < kTextColumns; ++column) {
    for (int row = grid.line_rows.front() + 1; row < grid.line_rows.back(); ++row) {
      if (runs_down(cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])) {
        grid.line_columns.push_back(column);
        break;
      }
    }
  }
  return grid;
}

// One item: its kind, then each cell after a tab, then a line end.
void put_item(std::string& out, char kind, const std::vector<std::string>& cells) {
  out += kind;
  for (const std::string& cell : cells) {
    out += '\t';
    out += cell;
  }
  out += '\n';
}

// Rows [first, last) cut at the grid's columns: the text left of the first column goes
// to the first cell, that right of the last to the last cell.
std::vector<std::string> cells_of_rows(const TextPage& cells, const Grid& grid, int first,
                                       int last) {
  const std::vector<int>& columns = grid.line_columns;
  std::vector<std::string> out(columns.size() - 1);
  for (int row = first; row < last; ++row) {
    const TextRow& cells_of_row = cells[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
      const int from = i == 0 ? 0 : columns[i];
      const int to = i + 2 == columns.size() ? kTextColumns : columns[i + 1];
      append_piece(out[i], text_of(cells_of_row, from, to, Blanks::made_one));
    }
  }
  return out;
}

bool any_text(const std::vector<std::string>& cells) {
  return std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); });
}

void put_lines(std::string& out, const TextPage& cells, int first, int last) {
  for (int row = first; row < last; ++row) {
    std::string text =
        text_of(cells[static_cast<std::size_t>(row)], 0, kTextColumns, Blanks::as_shown);
    if (!text.empty()) put_item(out, 'p', {text});
  }
}

}  // namespace

std::string page_text_layout(const TextPage& cells) {
  std::string out;
  const Grid grid = grid_of(cells);
  if (!grid.found()) {
    put_lines(out, cells, 0, kTextRows);
    return out;
  }
  const int top = grid.line_rows.front();
  const int bottom = grid.line_rows.back();
  for (int row = 0; row < top; ++row) {
    std::vector<std::string> header = cells_of_rows(cells, grid, row, row + 1);
    if (any_text(header)) put_item(out, 'h', header);
  }
  for (std::size_t band = 0; band + 1 < grid.line_rows.size(); ++band) {
    std::vector<std::string> row =
        cells_of_rows(cells, grid, grid.line_rows[band], grid.line_rows[band + 1]);
    if (any_text(row)) put_item(out, 'r', row);
  }
  put_lines(out, cells, bottom, kTextRows);
  return out;
}

}  // namespace zant::host::web
