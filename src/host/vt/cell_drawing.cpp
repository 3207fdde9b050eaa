#include "host/vt/cell_drawing.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "host/page/cp437.hpp"

namespace zant::host {

namespace {

struct LineLetter {
  char32_t character;
  char letter;    // its VT100 line-drawing letter
  char fallback;  // its ASCII stand-in
};

// The row choice reads this table too: an entry added here counts as having a horizontal line
// unless has_horizontal_line excludes it.
constexpr LineLetter kLineLetters[] = {
    {U'\u2500', 'q', '-'}, {U'\u2502', 'x', '|'}, {U'\u250C', 'l', '+'}, {U'\u2510', 'k', '+'},
    {U'\u2514', 'm', '+'}, {U'\u2518', 'j', '+'}, {U'\u251C', 't', '+'}, {U'\u2524', 'u', '+'},
    {U'\u252C', 'w', '+'}, {U'\u2534', 'v', '+'}, {U'\u253C', 'n', '+'},
};

// One character in a terminal that is not UTF-8.
void append_narrow(std::string& out, char32_t c, const CellTerminal& terminal) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  for (const LineLetter& line : kLineLetters) {
    if (line.character != c) continue;
    if (const auto drawn = terminal.line_drawing(line.letter)) {
      out += *drawn;
    } else {
      out += line.fallback;
    }
    return;
  }
  out += '?';
}

// Runs of blanks shorter than the least ANSI cursor movement (ESC [ 1 ; 1 H) are
// written as they are, without asking for a move.
constexpr int kShortestMove = 6;

constexpr char32_t kVertical = U'\u2502';
constexpr char32_t kHorizontal = U'\u2500';

bool is_line(char32_t c) {
  return std::ranges::any_of(kLineLetters,
                             [c](const LineLetter& line) { return line.character == c; });
}

// Whether a character draws a horizontal line: every box-drawing one but the vertical.
bool has_horizontal_line(char32_t c) {
  return c != kVertical && is_line(c);
}

// Whether a character draws a vertical line: every box-drawing one but the horizontal.
bool has_vertical_line(char32_t c) {
  return c != kHorizontal && is_line(c);
}

// A character of a text: neither a blank nor a line.
bool is_text(char32_t c) {
  return c != U' ' && !is_line(c);
}

char32_t at(const TextPage& page, int row, int column) {
  return page[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// The blank columns of each band between two columns with a vertical line in any row,
// the rightmost band and its rightmost column first.
std::vector<std::vector<int>> blank_columns_by_band(const TextPage& page) {
  std::vector<std::vector<int>> bands(1);
  for (int column = kTextColumns - 1; column >= 0; --column) {
    bool vertical = false;
    bool blank = true;
    for (int row = 0; row < kTextRows; ++row) {
      const char32_t c = at(page, row, column);
      vertical = vertical || has_vertical_line(c);
      blank = blank && (c == U' ' || c == kHorizontal);
    }
    if (vertical) {
      if (!bands.back().empty()) bands.emplace_back();
    } else if (blank) {
      bands.back().push_back(column);
    }
  }
  return bands;
}

// The columns kept, left to right.
std::vector<int> kept_columns(const std::vector<bool>& kept) {
  std::vector<int> columns;
  for (int column = 0; column < kTextColumns; ++column) {
    if (kept[static_cast<std::size_t>(column)]) columns.push_back(column);
  }
  return columns;
}

// Whether leaving out `column` would put two characters of a text side by side in some
// row: the blank between them there is the last one left.
bool parts_a_text(const TextPage& page, const std::vector<bool>& kept, int column) {
  int left = column - 1;
  while (left >= 0 && !kept[static_cast<std::size_t>(left)]) --left;
  int right = column + 1;
  while (right < kTextColumns && !kept[static_cast<std::size_t>(right)]) ++right;
  if (left < 0 || right >= kTextColumns) return false;
  for (int row = 0; row < kTextRows; ++row) {
    if (at(page, row, column) == U' ' && is_text(at(page, row, left)) &&
        is_text(at(page, row, right))) {
      return true;
    }
  }
  return false;
}

// The page's columns without blank ones, one in turn from each band, until `columns` are
// left or no more can go.
std::vector<int> columns_fitting(const TextPage& page, int columns) {
  std::vector<bool> kept(kTextColumns, true);
  if (columns >= kTextColumns) return kept_columns(kept);  // the whole page fits
  int left_in = kTextColumns;
  const std::vector<std::vector<int>> bands = blank_columns_by_band(page);
  for (bool any_left_out = true; any_left_out && left_in > columns;) {
    any_left_out = false;
    for (const std::vector<int>& band : bands) {
      if (left_in <= columns) break;
      const auto next = std::ranges::find_if(band, [&](int column) {
        return kept[static_cast<std::size_t>(column)] && !parts_a_text(page, kept, column);
      });
      if (next == band.end()) continue;
      kept[static_cast<std::size_t>(*next)] = false;
      --left_in;
      any_left_out = true;
    }
  }
  return kept_columns(kept);
}

// The page's place on the terminal: centred where the terminal is larger.
int centred_offset(int terminal_cells, int page_cells) {
  return std::max(terminal_cells - page_cells, 0) / 2;
}

}  // namespace

std::vector<int> shown_page_rows(const TextPage& page, int rows) {
  std::vector<int> shown;
  for (int row = 0; row < kTextRows; ++row) shown.push_back(row);
  if (rows >= kTextRows) return shown;
  // The empty rows of each band, the lowest band and its lowest row first.
  std::vector<std::vector<int>> bands(1);
  for (int row = kTextRows - 1; row >= 0; --row) {
    const TextRow& text = page[static_cast<std::size_t>(row)];
    if (std::ranges::any_of(text, has_horizontal_line)) {
      // Adjacent border rows open no empty band between them. A row with text neither joins a band
      // nor ends it.
      if (!bands.back().empty()) bands.emplace_back();
    } else if (std::ranges::all_of(text, [](char32_t c) { return c == U' ' || c == kVertical; })) {
      bands.back().push_back(row);
    }
  }
  int to_leave_out = kTextRows - std::max(rows, 0);
  std::vector<bool> left_out(kTextRows, false);
  // Each turn takes at most one row per band. With 23 terminal rows, two must go: turn 0 takes the
  // lowest empty row of each of the two lowest bands, or turn 1 returns to the same band if there
  // is only one.
  for (std::size_t turn = 0; to_leave_out > 0; ++turn) {
    bool any_left = false;
    for (const std::vector<int>& band : bands) {
      if (turn >= band.size() || to_leave_out == 0) continue;
      left_out[static_cast<std::size_t>(band[turn])] = true;
      --to_leave_out;
      any_left = true;
    }
    // Every band is used up; without this the loop would not end, as `to_leave_out` stays above 0.
    if (!any_left) break;
  }
  std::erase_if(shown, [&](int row) { return left_out[static_cast<std::size_t>(row)]; });
  // With 10 terminal rows and 12 empty page rows, 13 rows remain and the last 3 are cut. A
  // negative height counts as 0.
  shown.resize(std::min(shown.size(), static_cast<std::size_t>(std::max(rows, 0))));
  return shown;
}

std::vector<int> shown_page_columns(const TextPage& page, int columns) {
  std::vector<int> shown = columns_fitting(page, std::max(columns, 0));
  shown.resize(std::min(shown.size(), static_cast<std::size_t>(std::max(columns, 0))));
  return shown;
}

int page_columns_needed(const TextPage& page) {
  return static_cast<int>(columns_fitting(page, 0).size());
}

std::string draw_cells(const TextPage& page, int rows, int columns, const CellTerminal& terminal) {
  const std::vector<int> shown_rows = shown_page_rows(page, rows);
  const std::vector<int> shown_columns = shown_page_columns(page, columns);
  const int top = centred_offset(rows, kTextRows);
  const int left = centred_offset(columns, kTextColumns);
  const bool utf8 = terminal.utf8();
  std::string out;
  for (int row = 0; std::cmp_less(row, shown_rows.size()); ++row) {
    const int page_row = shown_rows[static_cast<std::size_t>(row)];
    int end = static_cast<int>(shown_columns.size());
    // The bottom-right cell of a terminal that scrolls when it is written stays blank.
    if (top + row == rows - 1 && left + end == columns && terminal.last_cell_scrolls()) --end;
    while (end > 0 &&
           at(page, page_row, shown_columns[static_cast<std::size_t>(end - 1)]) == U' ') {
      --end;
    }
    if (end == 0) continue;
    out += terminal.move_to(top + row, left);
    const auto cell = [&](int column) {
      return at(page, page_row, shown_columns[static_cast<std::size_t>(column)]);
    };
    // A row's bytes are put together first and appended at once, up to a move.
    std::array<char, kTextColumns * kLongestUtf8> bytes;
    std::size_t length = 0;
    const auto flush = [&] { out.append(bytes.data(), std::exchange(length, 0)); };
    for (int column = 0; column < end;) {
      const char32_t c = cell(column);
      if (c == U' ') {
        // A long run of blanks is stepped over by moving the cursor past it, where the
        // move is the shorter: the screen is blank, and the terminal has fewer bytes to
        // take.
        int next = column + 1;
        while (next < end && cell(next) == U' ') ++next;
        if (next - column >= kShortestMove) {
          if (const std::string move = terminal.move_to(top + row, left + next);
              !move.empty() && std::cmp_less(move.size(), next - column)) {
            flush();
            out += move;
            column = next;
            continue;
          }
        }
        for (; column < next; ++column) bytes[length++] = ' ';
        continue;
      }
      if (utf8) {
        length += encode_utf8(c, bytes.data() + length);
      } else {
        flush();
        append_narrow(out, c, terminal);
      }
      ++column;
    }
    flush();
  }
  return out;
}

}  // namespace zant::host
