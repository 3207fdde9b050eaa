/*
 * Writes text items, each closed by a line end, to one of three places: a redirected standard
 * output, the raster in graphics mode, or the console in text mode. Printing goes through
 * write_item, which takes over the screen and picks the place. The raster path uses the text
 * cursor in GraphicsScreen, the redirected path its separate output_column, so neither disturbs
 * the other.
 */
#include "screen/text_output.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "pc/font.hpp"
#include "screen/number_text.hpp"
#include "screen/screen_mode.hpp"
#include "screen/screen_services.hpp"
#include "system/run_time_error.hpp"

namespace zant {

namespace {

// One past the last column: the line is full, but its wrap waits for another character. An item of
// exactly 80 characters therefore gets one line end, not two.
constexpr int kPendingWrapColumn = kTextColumns + 1;

// Room left on a line whose next character goes to `column`.
int room_from(int column) {
  return kPendingWrapColumn - column;
}

void write_to_standard_output(ScreenServices& run, CallSite site, std::string_view bytes) {
  if (const auto failure = run.platform.os.write_standard_output(bytes)) {
    raise_run_time_error(run, site, error_for_device(*failure));
  }
}

// A redirected standard output keeps its own column and gets CR LF for every line end,
// wraps included.
void write_item_redirected(ScreenServices& run, CallSite site, std::string_view item) {
  int& column = run.screen.output_column;
  std::string out;
  out.reserve(item.size() + 8);
  // An item that does not fit moves whole to a new line: at column 75 there is room for 6, so 7
  // characters move. At column 1 a break would only add an empty line, so a longer item starts
  // there and wraps in the loop.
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

void write_item_on_screen(GraphicsScreen& screen, std::string_view item) {
  const int column = screen.cursor.column;
  if (std::cmp_greater(item.size(), room_from(column)) && column != 1) new_line(screen);
  for (const char ch : item) put_char(screen, static_cast<std::uint8_t>(ch));
  new_line(screen);
}

void write_item(ScreenServices& run, CallSite site, std::string_view item) {
  take_over_screen(run);
  if (!run.state.standard_output_is_console) {
    write_item_redirected(run, site, item);
  } else if (in_graphics_mode(run.screen)) {
    write_item_on_screen(run.screen, item);
  } else {
    // In the start-up text mode the console shows the text itself.
    write_to_standard_output(run, site, std::string(item) + "\r\n");
  }
}

}  // namespace

void put_char(GraphicsScreen& screen, std::uint8_t code) {
  TextPosition& cursor = screen.cursor;
  if (cursor.column == kPendingWrapColumn) new_line(screen);
  const Glyph& glyph = glyph_of(code);
  const int top_px = (cursor.row - 1) * kCellPx;
  for (int line = 0; line < kCellPx; ++line) {
    screen.raster.set_eight_pixels(top_px + line, cursor.column - 1,
                                   glyph[static_cast<std::size_t>(line)]);
  }
  ++cursor.column;
}

void new_line(GraphicsScreen& screen) {
  TextPosition& cursor = screen.cursor;
  cursor.column = 1;
  // Row 25 is treated as row 24 and scrolls too; advancing from it would put the cursor on row 26,
  // below the raster.
  if (cursor.row == kTextRows) cursor.row = kTextViewportBottom;
  if (cursor.row == kTextViewportBottom) {
    scroll_text_viewport(screen);
  } else {
    ++cursor.row;
  }
}

void scroll_text_viewport(GraphicsScreen& screen) {
  // Rows 2 to 24 move up to 1 to 23, and row 24 is blanked.
  const std::span<std::uint8_t> viewport = screen.raster.rows(0, kTextViewportBottom * kCellPx);
  const std::size_t row_bytes = static_cast<std::size_t>(kCellPx) * Raster::kBytesPerRow;
  // Source and destination overlap, hence memmove. The blanking must come after it, since the last
  // row is still the source of the row above.
  std::memmove(viewport.data(), viewport.data() + row_bytes, viewport.size() - row_bytes);
  std::fill(viewport.end() - static_cast<std::ptrdiff_t>(row_bytes), viewport.end(),
            std::uint8_t{0});
}

void print_string(ScreenServices& run, CallSite site, Text text) {
  write_item(run, site, text.bytes);
  run.strings.consume(text);
}

void print_number(ScreenServices& run, CallSite site, Single value) {
  // The blank counts in the fit check: 12 becomes a 4-character item, which at column 78, with
  // room for 3, moves to the next line.
  write_item(run, site, format_single(value) + " ");
}

void locate(ScreenServices& run, CallSite site, std::optional<Integer> row,
            std::optional<Integer> column) {
  take_over_screen(run);
  const auto within = [](std::optional<Integer> value, int low, int high) {
    return !value || (*value >= low && *value <= high);
  };
  // Both arguments are checked before either is stored, so a valid row is not applied when the
  // column is bad.
  if (!within(row, 0, 255) || !within(column, 0, 255) || !within(row, 1, kTextRows) ||
      !within(column, 1, kTextColumns)) {
    raise_run_time_error(run, site, ErrorCode::illegal_function_call);
  }
  if (row) run.screen.cursor.row = *row;
  if (column) run.screen.cursor.column = *column;
}

}  // namespace zant
