#include "host/vt/cell_drawing.hpp"

#include <algorithm>

namespace zant::host {

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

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

}  // namespace

std::string draw_cells(const TextPage& page, int rows, int columns, const CellTerminal& terminal) {
  const int shown_rows = std::clamp(rows, 0, kTextRows);
  const int shown_columns = std::clamp(columns, 0, kTextColumns);
  std::string out;
  for (int row = 0; row < shown_rows; ++row) {
    const TextRow& text = page[static_cast<std::size_t>(row)];
    int end = shown_columns;
    // The bottom-right cell of a terminal that scrolls when it is written stays blank.
    if (row == rows - 1 && end == columns && terminal.last_cell_scrolls()) --end;
    while (end > 0 && text[static_cast<std::size_t>(end - 1)] == U' ') --end;
    if (end == 0) continue;
    out += terminal.move_to(row, 0);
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
