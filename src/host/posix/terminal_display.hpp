// The page in a character terminal: 80 x 25 cells, one terminal cell per 8 x 8 text
// cell of the raster, drawn on the controlling terminal (/dev/tty), so it works
// whatever the standard input and output are.
//
// The start-up text mode is the run's screen on the terminal (TerminalScreen): taken
// at the first clear, on the alternate screen where the terminal has one, and given
// back at every end, so that the user's screen is as it was. The graphics mode hides
// the cursor and shows the page there, in the terminal's own colours, when the program
// first waits; what a cell shows is CellClassifier's reading of it. The page is redrawn
// when the terminal is resized and clipped, never wrapped, in a terminal smaller than
// 80 x 25.
//
// Implements [x] VideoService (a colour display: the defaults' start-up state, kind and
// equipment byte) [ ] KeyboardService (pairs with TerminalKeyboard on the same
// TerminalSession)
#pragma once

#include <memory>
#include <optional>

#include "host/posix/terminal_screen.hpp"
#include "platform/platform.hpp"

namespace zant::host {

class TerminalDisplay final : public VideoService {
 public:
  explicit TerminalDisplay(std::unique_ptr<TerminalScreen> screen);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void clear_text_screen() override;
  void enter_graphics_mode() override;
  void show(const Raster& raster) override;
  void set_video_mode(const VideoState& state) override;
  void set_cursor(TextPosition position) override;

 private:
  void draw(const Raster& raster);

  std::unique_ptr<TerminalScreen> screen_;
  bool utf8_ = true;
  bool in_graphics_mode_ = false;
  std::optional<Raster> drawn_;  // what the terminal shows now
};

}  // namespace zant::host
