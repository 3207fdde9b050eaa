// The run's screen on the controlling terminal.
//
// The run takes the screen at its first clear: a terminal with an alternate screen
// switches to it, so that everything the run shows (the page, a report and its key
// prompt) stands there, blank at first, the cursor at the top left; a terminal without
// one is cleared, as the PC cleared its screen. Every end leaves it, undoing first what
// the images changed (their sequences kept by whoever drew them): the user's screen
// comes back exactly as it was, and the console text that must stay readable is
// written on it again (the console transcript). Until the screen is left, the exit guard
// knows how to leave it, so that a fatal signal leaves it too.
//
// Implements [x] alternate screen, clear, cursor visibility, the images' modes and their
// undoing
// Pairs with TerminalDisplay and TerminalTextDisplay.
#pragma once

#include <string>
#include <string_view>

#include "host/run/console_transcript.hpp"
#include "host/terminal/terminal_description.hpp"
#include "host/vt/text_area.hpp"

namespace zant::host {

class TerminalScreen {
 public:
  // The screen of the terminal on `fd`; the transcript, where there is one, outlives it.
  TerminalScreen(int fd, TerminalDescription&& description, ConsoleTranscript* transcript);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Takes the screen (the first time), then blanks it and puts the cursor at the top
  // left.
  void take_and_clear();
  void hide_cursor();
  void show_cursor();
  // Gives the screen back: the cursor shown, the alternate screen left (or, without
  // one, the screen cleared, as setting a text mode does), then the console's transcript written
  // again. Nothing when the screen was not taken.
  void give_back();

  // Sequences that undo what drawing changed besides the text (an image's modes, the
  // image itself): written first when the screen is given back, at every end, a fatal
  // signal's included.
  void keep_graphics_exit(std::string bytes);
  // What blanks the screen and puts the cursor at the top left.
  std::string clear_bytes() const;

  bool taken() const { return taken_; }
  void write(std::string_view bytes) const;
  // Writes bytes that hold a picture's control string. A stop meanwhile ends the control
  // string where it was cut and drops the rest: continued, the page is drawn anew whole.
  void write_picture(std::string_view bytes) const;
  const TerminalDescription& description() const { return description_; }
  // The terminal's rows, columns and pixels now (TIOCGWINSZ); zeros where it does not say.
  WindowSize size() const;

 private:
  void keep_exit() const;
  void clear() const;

  int fd_;
  TerminalDescription description_;
  ConsoleTranscript* transcript_;
  bool taken_ = false;
  bool cursor_hidden_ = false;
  std::string graphics_exit_;
};

}  // namespace zant::host
