#include "host/windows/console_display.hpp"

#include <algorithm>
#include <string>

#include "host/common/cell_classifier.hpp"

namespace zant::host {

namespace {

// Blanks the console's visible window and puts the cursor at its top left, through
// the console's own functions, which work with or without terminal sequences.
void clear_visible_window(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return;
  const SMALL_RECT& window = info.srWindow;
  const auto width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    const COORD start{window.Left, row};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', width, start, &done);
    FillConsoleOutputAttribute(output, info.wAttributes, width, start, &done);
  }
  SetConsoleCursorPosition(output, COORD{window.Left, window.Top});
}

}  // namespace

std::string utf8_of_character(char32_t character) {
  std::string bytes;
  const auto c = static_cast<std::uint32_t>(character);
  const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
  if (c < 0x80) {
    bytes += byte(c);
  } else if (c < 0x800) {
    bytes += byte(0xC0 | (c >> 6));
    bytes += byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += byte(0xE0 | (c >> 12));
    bytes += byte(0x80 | ((c >> 6) & 0x3F));
    bytes += byte(0x80 | (c & 0x3F));
  } else {
    bytes += byte(0xF0 | (c >> 18));
    bytes += byte(0x80 | ((c >> 12) & 0x3F));
    bytes += byte(0x80 | ((c >> 6) & 0x3F));
    bytes += byte(0x80 | (c & 0x3F));
  }
  return bytes;
}

ConsoleDisplay::ConsoleDisplay(std::shared_ptr<ConsoleSession> session)
    : session_(std::move(session)) {}

ConsoleDisplay::~ConsoleDisplay() {
  session_->leave_screen();
}

ConsoleDisplay::CellSize ConsoleDisplay::window_size() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(session_->output(), &info) == 0) return {kTextColumns, kTextRows};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

void ConsoleDisplay::clear_text_screen() {
  clear_visible_window(session_->output());
}

void ConsoleDisplay::enter_graphics_mode() {
  if (session_->in_screen()) return;
  (void)session_->make_raw();
  (void)session_->enter_screen();
  drawn_.reset();
}

void ConsoleDisplay::show(const Raster& raster) {
  if (!session_->in_screen()) return;
  const CellSize size = window_size();
  if (drawn_ && *drawn_ == raster && size == drawn_size_) return;
  draw(raster, size);
  drawn_ = raster;
  drawn_size_ = size;
}

void ConsoleDisplay::draw(const Raster& raster, CellSize size) {
  const TextPage page = classify_page(raster);
  const int rows = std::min(kTextRows, size.rows);
  const int columns = std::min(kTextColumns, size.columns);
  std::string bytes = "\x1b[H\x1b[2J";
  for (int row = 0; row < rows; ++row) {
    const TextRow& text = page[static_cast<std::size_t>(row)];
    int last = columns;
    while (last > 0 && text[static_cast<std::size_t>(last - 1)] == U' ') --last;
    if (last == 0) continue;
    bytes += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int column = 0; column < last; ++column) {
      bytes += utf8_of_character(text[static_cast<std::size_t>(column)]);
    }
  }
  session_->write(bytes);
}

void ConsoleDisplay::set_video_mode(const VideoState& /*state*/) {
  session_->leave_screen();
  drawn_.reset();
  // Setting a text mode clears it and puts the cursor home.
  clear_visible_window(session_->output());
}

void ConsoleDisplay::set_cursor(TextPosition position) {
  if (session_->in_screen()) return;  // no cursor is shown on the page
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(session_->output(), &info) == 0) return;
  const COORD place{static_cast<SHORT>(info.srWindow.Left + position.column - 1),
                    static_cast<SHORT>(info.srWindow.Top + position.row - 1)};
  SetConsoleCursorPosition(session_->output(), place);
}

}  // namespace zant::host
