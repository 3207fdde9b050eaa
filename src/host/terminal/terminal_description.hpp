// What the terminal database says about the terminal: the strings that clear it, move
// its cursor, show and hide the cursor, enter and leave its alternate screen and its
// line-drawing set, and whether writing its last cell scrolls it. Loaded once, when the
// terminal display is chosen, and kept for the run.
//
// A terminal type the database does not know is described as a common xterm-compatible
// terminal instead, and says so (fallback_from), so that a new terminal emulator still
// gets the page; "dumb" and an unset TERM are terminals that cannot draw.
//
// The strings come without the database's padding ("$<5>", a delay for terminals of
// old that a program would make by writing padding characters): terminal emulators need
// none, and written out it would be text on the screen.
//
// Implements [x] terminfo -> capability strings [ ] writing them (TerminalScreen)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/run/result.hpp"
#include "host/terminal/terminfo_file.hpp"

namespace zant::host {

// A terminal database string without its padding: every "$<n>", "$<n.m*/>" and the like
// taken out, the rest as it was.
std::string without_padding(std::string_view text);
// Text from outside (an environment variable) to be shown on a terminal: its control
// characters made visible, as ^[ for ESC and \x9b for the 8-bit ones (alone or in UTF-8),
// so that none of them acts; every other character of well-formed UTF-8 stays whole.
std::string visible_text(std::string_view text);

class TerminalDescription {
 public:
  // Loads the description of `type` (the TERM value) for the terminal on `fd`. A
  // failure says in a few words why the type cannot be drawn on.
  // `places`: where the environment says the terminal database is. The description is
  // read from the database's file where it can be, else by the terminal library.
  static Result<TerminalDescription> load(const std::optional<std::string>& type, int fd,
                                          const TerminfoPlaces& places = {});

  // The type TERM named when the database did not know it, and another stands in.
  const std::optional<std::string>& fallback_from() const { return fallback_from_; }
  const std::string& type() const { return type_; }
  // The line that tells the user about the stand-in, with the unknown type made visible.
  std::optional<std::string> fallback_note() const;

  // Empty where the terminal has no such string.
  const std::string& enter_alternate_screen() const { return smcup_; }
  const std::string& leave_alternate_screen() const { return rmcup_; }
  const std::string& clear() const { return clear_; }
  const std::string& hide_cursor() const { return civis_; }
  const std::string& show_cursor() const { return cnorm_; }
  const std::string& enter_line_drawing() const { return smacs_; }
  const std::string& leave_line_drawing() const { return rmacs_; }
  const std::string& enable_line_drawing() const { return enacs_; }
  // The terminal's character for a VT100 line-drawing letter (q, x, l, k, m, j, t, u,
  // w, v, n), when it has one.
  std::optional<char> line_drawing(char vt100_letter) const;
  // Whether a character written in the bottom-right cell scrolls the screen.
  bool last_cell_scrolls() const { return last_cell_scrolls_; }

  // Moves the cursor to a cell, both counted from 0.
  std::string move_to(int row, int column) const;

 private:
  std::string type_;
  std::optional<std::string> fallback_from_;
  std::string smcup_, rmcup_, clear_, civis_, cnorm_, smacs_, rmacs_, enacs_, cup_;
  std::map<char, char> acs_;
  // Takes each capability read from `string_of` and `flag_of`, which are given its
  // number in the database and its name.
  template <typename StringOf, typename FlagOf>
  void take_capabilities(StringOf string_of, FlagOf flag_of);
  bool last_cell_scrolls_ = false;
};

}  // namespace zant::host
