#include "host/vt/cell_drawing.hpp"

#include <algorithm>
#include <utility>

#include "host/page/cp437.hpp"

namespace zant::host {

namespace {

struct LineLetter {
  char32_t character;
  char letter;    // its VT100 line-drawing letter
  char fallback;  // its ASCII stand-in
};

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

constexpr char32_t kVertical = U'\u2502';

// Whether a character draws a horizontal line: every box-drawing one but the vertical.
bool has_horizontal_line(char32_t c) {
  return std::ranges::any_of(
      kLineLetters, [c](const LineLetter& line) { return line.character == c && c != kVertical; });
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
      if (!bands.back().empty()) bands.emplace_back();
    } else if (std::ranges::all_of(text, [](char32_t c) { return c == U' ' || c == kVertical; })) {
      bands.back().push_back(row);
    }
  }
  int to_leave_out = kTextRows - std::max(rows, 0);
  std::vector<bool> left_out(kTextRows, false);
  for (std::size_t turn = 0; to_leave_out > 0; ++turn) {
    bool any_left = false;
    for (const std::vector<int>& band : bands) {
      if (turn >= band.size() || to_leave_out == 0) continue;
      left_out[static_cast<std::size_t>(band[turn])] = true;
      --to_leave_out;
      any_left = true;
    }
    if (!any_left) break;
  }
  std::erase_if(shown, [&](int row) { return left_out[static_cast<std::size_t>(row)]; });
  shown.resize(std::min(shown.size(), static_cast<std::size_t>(std::max(rows, 0))));
  return shown;
}

std::string draw_cells(const TextPage& page, int rows, int columns, const CellTerminal& terminal) {
  const std::vector<int> shown_rows = shown_page_rows(page, rows);
  const int shown_columns = std::clamp(columns, 0, kTextColumns);
  std::string out;
  for (int at = 0; std::cmp_less(at, shown_rows.size()); ++at) {
    const TextRow& text = page[static_cast<std::size_t>(shown_rows[static_cast<std::size_t>(at)])];
    int end = shown_columns;
    // The bottom-right cell of a terminal that scrolls when it is written stays blank.
    if (at == rows - 1 && end == columns && terminal.last_cell_scrolls()) --end;
    while (end > 0 && text[static_cast<std::size_t>(end - 1)] == U' ') --end;
    if (end == 0) continue;
    out += terminal.move_to(at, 0);
    for (int column = 0; column < end; ++column) {
      const char32_t c = text[static_cast<std::size_t>(column)];
      if (terminal.utf8()) {
        append_utf8(out, c);
      } else {
        append_narrow(out, c, terminal);
      }
    }
  }
  return out;
}

}  // namespace zant::host
