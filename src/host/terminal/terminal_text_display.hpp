// A display without the graphics mode whose text screen is the terminal's: what
// ZANT_DISPLAY=none shows in a terminal, and what a terminal that cannot draw the page
// gets. Its first clear takes the run's screen (TerminalScreen), so that a report and
// its key prompt stand where the PC put them; every end gives the screen back.
//
// Implements [x] VideoService (a monochrome text display) [ ] KeyboardService (pairs
// with TerminalKeyboard)
#pragma once

#include "host/run/headless_display.hpp"
#include "host/terminal/terminal_screen.hpp"

namespace zant::host {

class TerminalTextDisplay final : public HeadlessDisplay {
 public:
  // The screen outlives the display.
  explicit TerminalTextDisplay(TerminalScreen& screen)
      : HeadlessDisplay(Kind::none), screen_(screen) {}

  void clear_text_screen() override { screen_.take_and_clear(); }
  void set_video_mode(const VideoState& state) override {
    (void)state;
    screen_.give_back();
  }

 private:
  TerminalScreen& screen_;
};

}  // namespace zant::host
