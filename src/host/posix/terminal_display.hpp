// The page in a character terminal: 80 x 25 cells, one terminal cell per 8 x 8 text
// cell of the raster, drawn with ncursesw on the controlling terminal (/dev/tty), so it
// works whatever the standard input and output are.
//
// The start-up text mode is the terminal as it is; clearing it clears the terminal.
// The graphics mode is the terminal's alternate screen with the cursor hidden,
// entered when the program enters the mode and drawn in the terminal's own colours
// when the program first waits; setting the text mode again at the end leaves it and
// shows the cursor, so the terminal is as it was, cleared. What a cell shows is
// CellClassifier's reading of it. The page is redrawn when the terminal is resized and
// clipped, never wrapped, in a terminal smaller than 80 x 25. In a terminal whose
// locale is not UTF-8, box-drawing characters are drawn with the terminal's line
// set and other characters beyond ASCII as "?".
//
// Implements [x] VideoService (a colour display: the defaults' start-up state, kind and
// equipment byte) [ ] KeyboardService (pairs with TerminalKeyboard on the same
// TerminalSession)
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/posix/terminal_session.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// Whether the terminal type in TERM can be drawn on: set, not "dumb", and known to
// the terminal database. When not, `why` says so in a few words.
bool terminal_can_draw(int fd, std::string& why);

class TerminalDisplay final : public VideoService {
 public:
  explicit TerminalDisplay(std::shared_ptr<TerminalSession> session);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void clear_text_screen() override;
  void enter_graphics_mode() override;
  void show(const Raster& raster) override;
  void set_video_mode(const VideoState& state) override;
  void set_cursor(TextPosition position) override;

 private:
  struct Curses;  // the ncurses screen while the graphics mode is shown
  void leave_graphics_mode();
  void draw(const Raster& raster);
  void write_to_terminal(std::string_view bytes);

  std::shared_ptr<TerminalSession> session_;
  std::unique_ptr<Curses> curses_;
  std::optional<Raster> drawn_;  // what the terminal shows now
};

}  // namespace zant::host
