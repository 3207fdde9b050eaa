// The terminal back end of a run: one owner of all its parts, held by value, as a page
// on the controlling terminal needs them. The members are declared in the reverse of the
// order in which they are given back: the keyboard first, then the display, then the
// run's screen (which leaves the alternate screen and writes the console's text again
// with the transcript), then the transcript, then the operating system. The controlling terminal
// (its session and the reader of its input) outlives the back end.
//
// The display is made once it is known what it shows (make_display()): at once, or, on
// a desktop, once the terminal was asked on the run's screen whether it draws pixels, so
// that nothing of the display is set up for a run that goes to a window instead.
//
// Implements [x] HostBackEnd for the terminal: TerminalDisplay (pixels or cells) or
// TerminalTextDisplay (the text screen)   Pairs with ControllingTerminal.
// Missing [ ] a resize redrawn while the keys come from a redirected standard input (the
// run waits in its read of it; see TerminalDisplay) [ ] more keys typed during the
// query than the terminal takes back (TerminalReader) [ ] an image's rest after a stop
// in the middle of it (TerminalPixels)
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/posix/linux_os.hpp"
#include "host/run/console_transcript.hpp"
#include "host/run/host_platform.hpp"
#include "host/terminal/controlling_terminal.hpp"
#include "host/terminal/terminal_description.hpp"
#include "host/terminal/terminal_keyboard.hpp"
#include "host/terminal/terminal_screen.hpp"

namespace zant::host {

template <typename Display>
class TerminalBackEnd final : public HostBackEnd {
 public:
  TerminalBackEnd(ControllingTerminal& terminal, TerminalDescription&& description,
                  ConsoleTranscript transcript)
      : transcript_(std::move(transcript)),
        screen_(terminal.fd(), std::move(description), &transcript_),
        keyboard_(&terminal.reader()) {}

  // Makes the display on the run's screen, with `arguments` after the screen.
  template <typename... Arguments>
  Display& make_display(Arguments&&... arguments) {
    return display_.emplace(screen_, std::forward<Arguments>(arguments)...);
  }

  TerminalScreen& screen() { return screen_; }

  Platform platform() override { return Platform{os_, *display_, keyboard_}; }
  ConsoleTranscript* console_transcript() override { return &transcript_; }
  // The display's note about what it showed, where it has one.
  std::vector<std::string> notes_after_run() const override {
    if constexpr (requires(const Display& display) { display.note_after_run(); }) {
      if (display_) {
        if (std::optional<std::string> note = display_->note_after_run()) return {*note};
      }
    }
    return {};
  }

 private:
  LinuxOperatingSystem os_;
  ConsoleTranscript transcript_;
  TerminalScreen screen_;
  std::optional<Display> display_;
  TerminalKeyboard keyboard_;
};

}  // namespace zant::host
