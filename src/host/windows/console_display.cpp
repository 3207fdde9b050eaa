/*
 * Shows the raster as character cells in a screen buffer that the session makes. The first clear
 * or the graphics mode takes that buffer; show() draws only while the graphics mode is on and the
 * buffer is active, and remembers the raster and window size it drew so as to skip a repeat.
 * set_video_mode(), whatever state it is given, and the destructor hand the console's own screen
 * back.
 */
#include "host/windows/console_display.hpp"

#include <algorithm>
#include <vector>

#include "host/page/cell_reading.hpp"

namespace zant::host {

namespace {

// Blanks a screen's visible window in `colours` and puts the cursor at its top left.
void clear_visible_window(HANDLE screen, std::optional<WORD> colours = std::nullopt) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen, &info) == 0) return;
  const SMALL_RECT& window = info.srWindow;
  // The window's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 cells. They are
  // buffer coordinates, so a scrolled window need not start at row 0.
  const auto width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    const COORD start{window.Left, row};
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', width, start, &done);
    FillConsoleOutputAttribute(screen, colours.value_or(info.wAttributes), width, start, &done);
  }
  SetConsoleCursorPosition(screen, COORD{window.Left, window.Top});
}

}  // namespace

ConsoleDisplay::ConsoleDisplay(ConsoleSession& session) : session_(session) {}

ConsoleDisplay::~ConsoleDisplay() {
  session_.leave_screen();
}

ConsoleDisplay::CellSize ConsoleDisplay::window_size(HANDLE screen) const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen, &info) == 0) return {kTextColumns, kTextRows};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

void ConsoleDisplay::take_screen() {
  // Once the page's screen is entered the colours stay as they were read, from the console's own
  // screen before the switch. If the query fails, the previous value is kept.
  if (session_.in_screen()) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(session_.output(), &info) != 0) colours_ = info.wAttributes;
  (void)session_.enter_screen();
}

void ConsoleDisplay::clear_text_screen() {
  // The run's first clear takes the page's own screen, so that the console's screen is
  // left as it was.
  take_screen();
  // When no page screen could be made, the console's own visible window is blanked instead.
  clear_visible_window(session_.in_screen() ? session_.page_screen() : session_.output(), colours_);
}

void ConsoleDisplay::enter_graphics_mode() {
  if (in_graphics_mode_) return;
  (void)session_.make_raw();
  take_screen();
  in_graphics_mode_ = true;
  // Forgetting the last raster makes the next show() draw even an equal one.
  drawn_.reset();
}

void ConsoleDisplay::show(const Raster& raster) {
  if (!in_graphics_mode_ || !session_.in_screen()) return;
  const CellSize size = window_size(session_.page_screen());
  if (drawn_ && *drawn_ == raster && size == drawn_size_) return;
  // Blanks what the page will not cover, such as margins around 80 x 25 or cells left from the old
  // size. The remembered size starts as 0 x 0, so the first show() in a real window clears too.
  if (size != drawn_size_) clear_visible_window(session_.page_screen(), colours_);
  draw(raster, size);
  drawn_ = raster;
  drawn_size_ = size;
}

void ConsoleDisplay::draw(const Raster& raster, CellSize size) {
  const HANDLE screen = session_.page_screen();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen, &info) == 0) return;
  // Clips to the smaller of page and window: a window of 60 x 30 cells gets 60 columns and 25
  // rows, and the cell array below is then 60 wide, not 80.
  const int rows = std::min(kTextRows, size.rows);
  const int columns = std::min(kTextColumns, size.columns);
  if (rows <= 0 || columns <= 0) return;
  const TextPage page = read_cells(raster);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * columns));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      CHAR_INFO& cell = cells[static_cast<std::size_t>(row * columns + column)];
      // Every character of the PC's set lies in Unicode's first plane.
      cell.Char.UnicodeChar =
          static_cast<WCHAR>(page[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
      cell.Attributes = colours_;
    }
  }
  const SHORT left = info.srWindow.Left;
  const SHORT top = info.srWindow.Top;
  // Corners are inclusive: 80 columns from left 0 end at 79. The region is not const because
  // WriteConsoleOutputW writes back the rectangle it really used.
  SMALL_RECT region{left, top, static_cast<SHORT>(left + columns - 1),
                    static_cast<SHORT>(top + rows - 1)};
  WriteConsoleOutputW(screen, cells.data(),
                      COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                      &region);
}

void ConsoleDisplay::set_video_mode(const VideoState& /*state*/) {
  // Setting the start-up text mode gives the console's own screen back, as it was.
  session_.leave_screen();
  in_graphics_mode_ = false;
  drawn_.reset();
  drawn_size_ = {};
}

void ConsoleDisplay::set_cursor(TextPosition position) {
  if (session_.in_screen()) return;  // no cursor is shown on the page
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(session_.output(), &info) == 0) return;
  // Positions count from 1 and are relative to the visible window: with the window's top at buffer
  // row 100, row 3 becomes 102.
  const COORD place{static_cast<SHORT>(info.srWindow.Left + position.column - 1),
                    static_cast<SHORT>(info.srWindow.Top + position.row - 1)};
  SetConsoleCursorPosition(session_.output(), place);
}

}  // namespace zant::host
