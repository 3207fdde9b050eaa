#include "screen/text_output.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "screen/font.hpp"
#include "screen/number_text.hpp"
#include "screen/screen_mode.hpp"
#include "system/run.hpp"
#include "system/run_end.hpp"

namespace zant {

namespace {

constexpr int kPendingWrapColumn = kTextColumns + 1;
constexpr int kCellPx = 8;

// Room left on a line whose next character goes to `column`.
int room_from(int column) {
  return kPendingWrapColumn - column;
}

void write_to_standard_output(Run& run, CallSite site, std::string_view bytes) {
  if (const auto failure = run.platform.os.write_standard_output(bytes)) {
    raise_run_time_error(run, site, error_for_device(*failure));
  }
}

// A redirected standard output keeps its own column and gets CR LF for every line end,
// wraps included.
void write_item_redirected(Run& run, CallSite site, std::string_view item) {
  int& column = run.screen.output_column;
  std::string out;
  out.reserve(item.size() + 8);
  if (std::cmp_greater(item.size(), room_from(column)) && column != 1) {
    out += "\r\n";
    column = 1;
  }
  for (const char ch : item) {
    if (column == kPendingWrapColumn) {
      out += "\r\n";
      column = 1;
    }
    out += ch;
    ++column;
  }
  out += "\r\n";
  column = 1;
  write_to_standard_output(run, site, out);
}

void write_item_on_screen(Run& run, std::string_view item) {
  const int column = run.screen.cursor.column;
  if (std::cmp_greater(item.size(), room_from(column)) && column != 1) new_line(run);
  for (const char ch : item) put_char(run, static_cast<std::uint8_t>(ch));
  new_line(run);
}

void write_item(Run& run, CallSite site, std::string_view item) {
  take_over_screen(run);
  if (!run.state.standard_output_is_console) {
    write_item_redirected(run, site, item);
  } else if (in_graphics_mode(run.screen)) {
    write_item_on_screen(run, item);
  } else {
    // In the start-up text mode the console shows the text itself.
    write_to_standard_output(run, site, std::string(item) + "\r\n");
  }
}

}  // namespace

void put_char(Run& run, std::uint8_t code) {
  TextPosition& cursor = run.screen.cursor;
  if (cursor.column == kPendingWrapColumn) new_line(run);
  const Glyph& glyph = glyph_of(code);
  const int x_byte = cursor.column - 1;
  const int top_px = (cursor.row - 1) * kCellPx;
  for (int line = 0; line < kCellPx; ++line) {
    run.screen.raster[static_cast<std::size_t>((top_px + line) * kBytesPerLine + x_byte)] =
        glyph[static_cast<std::size_t>(line)];
  }
  ++cursor.column;
}

void new_line(Run& run) {
  TextPosition& cursor = run.screen.cursor;
  cursor.column = 1;
  if (cursor.row == kTextRows) cursor.row = kTextViewportBottom;
  if (cursor.row == kTextViewportBottom) {
    scroll_text_viewport(run);
  } else {
    ++cursor.row;
  }
}

void scroll_text_viewport(Run& run) {
  auto* lines = run.screen.raster.data();
  constexpr std::size_t kRowBytes = kCellPx * kBytesPerLine;
  constexpr std::size_t kViewportBytes = kTextViewportBottom * kRowBytes;
  std::memmove(lines, lines + kRowBytes, kViewportBytes - kRowBytes);
  std::fill(lines + kViewportBytes - kRowBytes, lines + kViewportBytes, std::uint8_t{0});
}

void print_string(Run& run, CallSite site, Text text) {
  write_item(run, site, text.bytes);
  run.strings.consume(text);
}

void print_number(Run& run, CallSite site, Single value) {
  write_item(run, site, format_single(value) + " ");
}

void locate(Run& run, CallSite site, std::optional<Integer> row, std::optional<Integer> column) {
  take_over_screen(run);
  const auto within = [](std::optional<Integer> value, int low, int high) {
    return !value || (*value >= low && *value <= high);
  };
  if (!within(row, 0, 255) || !within(column, 0, 255) || !within(row, 1, kTextRows) ||
      !within(column, 1, kTextColumns)) {
    raise_run_time_error(run, site, ErrorCode::illegal_function_call);
  }
  if (row) run.screen.cursor.row = *row;
  if (column) run.screen.cursor.column = *column;
}

}  // namespace zant
