#include "host/posix/terminal_display.hpp"

// ncurses' function-like macros (move, erase, clear, ...) would take over std::move
// and the like; the w-functions are used instead.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/common/cell_classifier.hpp"
#include "host/posix/exit_guard.hpp"
#include "host/posix/linux_os.hpp"

// setupterm() lives in term.h, whose capability macros (lines, columns, ...) would
// clash with ordinary names; its declaration is all this file needs.
extern "C" {
struct term;
int setupterm(const char* name, int fd, int* error);
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace zant::host {

namespace {

constexpr std::string_view kClearAndHome = "\x1b[H\x1b[2J";
// What gives the screen back when the terminal database has nothing better.
constexpr std::string_view kDefaultScreenExit = "\x1b[?1049l\x1b[?25h";

std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The terminal's line-drawing set for a box-drawing character, when it is one.
std::optional<chtype> line_drawing(char32_t character) {
  switch (character) {
    case U'\u2500':
      return ACS_HLINE;
    case U'\u2502':
      return ACS_VLINE;
    case U'\u250C':
      return ACS_ULCORNER;
    case U'\u2510':
      return ACS_URCORNER;
    case U'\u2514':
      return ACS_LLCORNER;
    case U'\u2518':
      return ACS_LRCORNER;
    case U'\u251C':
      return ACS_LTEE;
    case U'\u2524':
      return ACS_RTEE;
    case U'\u252C':
      return ACS_TTEE;
    case U'\u2534':
      return ACS_BTEE;
    case U'\u253C':
      return ACS_PLUS;
    default:
      return std::nullopt;
  }
}

}  // namespace

struct TerminalDisplay::Curses {
  FILE* output = nullptr;
  FILE* input = nullptr;
  SCREEN* screen = nullptr;
  bool utf8 = true;

  ~Curses() {
    if (screen != nullptr) {
      set_term(screen);
      endwin();
      delscreen(screen);
    }
    if (output != nullptr) std::fclose(output);
    if (input != nullptr) std::fclose(input);
  }
};

bool terminal_can_draw(int fd, std::string& why) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    why = "TERM is not set";
    return false;
  }
  if (std::strcmp(term, "dumb") == 0) {
    why = "the terminal is dumb (TERM=dumb)";
    return false;
  }
  int error = 0;
  if (setupterm(term, fd, &error) != OK) {
    why = std::string("the terminal type '") + term + "' is not known";
    return false;
  }
  (void)del_curterm(set_curterm(nullptr));
  return true;
}

TerminalDisplay::TerminalDisplay(std::shared_ptr<TerminalSession> session)
    : session_(std::move(session)) {}

TerminalDisplay::~TerminalDisplay() {
  leave_graphics_mode();
}

void TerminalDisplay::write_to_terminal(std::string_view bytes) {
  (void)write_all(session_->fd(), bytes);
}

void TerminalDisplay::clear_text_screen() {
  write_to_terminal(kClearAndHome);
}

void TerminalDisplay::enter_graphics_mode() {
  if (curses_) return;
  // Raw before ncurses starts, so that what it records as the terminal's own settings,
  // and puts back when it ends, is raw too; the session gives back the true ones.
  (void)session_->make_raw();
  // ncursesw writes characters in the encoding of the user's locale, which a program
  // has to take up itself.
  (void)std::setlocale(LC_CTYPE, "");
  auto curses = std::make_unique<Curses>();
  curses->output = fdopen(dup(session_->fd()), "w");
  curses->input = fdopen(dup(session_->fd()), "r");
  if (curses->output == nullptr || curses->input == nullptr) return;
  curses->screen = newterm(nullptr, curses->output, curses->input);
  if (curses->screen == nullptr) return;
  set_term(curses->screen);
  raw();
  noecho();
  nonl();
  leaveok(stdscr, TRUE);
  (void)session_->make_raw();  // ncurses turned signal keys back on
  curses->utf8 = locale_is_utf8();

  std::string screen_exit = capability("rmcup") + capability("cnorm");
  if (screen_exit.empty()) screen_exit = kDefaultScreenExit;
  exit_guard::keep_screen_exit(session_->fd(), screen_exit);

  curs_set(0);
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  curses_ = std::move(curses);
  drawn_.reset();
}

void TerminalDisplay::show(const Raster& raster) {
  if (!curses_) return;
  if (exit_guard::take_resize()) {
    winsize size{};
    if (ioctl(session_->fd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
    drawn_.reset();
  }
  if (drawn_ && *drawn_ == raster) return;
  draw(raster);
  drawn_ = raster;
}

void TerminalDisplay::draw(const Raster& raster) {
  const TextPage page = classify_page(raster);
  const int rows = std::min(kTextRows, LINES);
  const int columns = std::min(kTextColumns, COLS);
  werase(stdscr);
  for (int row = 0; row < rows; ++row) {
    const TextRow& text = page[static_cast<std::size_t>(row)];
    if (curses_->utf8) {
      std::wstring line;
      for (int column = 0; column < columns; ++column) {
        line.push_back(static_cast<wchar_t>(text[static_cast<std::size_t>(column)]));
      }
      // The bottom-right cell of the terminal cannot be written without the terminal
      // scrolling, unless ncurses can insert it; ncurses decides, and reports ERR.
      (void)mvwaddnwstr(stdscr, row, 0, line.c_str(), columns);
      continue;
    }
    for (int column = 0; column < columns; ++column) {
      const char32_t ch = text[static_cast<std::size_t>(column)];
      chtype shown = '?';
      if (ch < 128) {
        shown = static_cast<chtype>(ch);
      } else if (const auto line = line_drawing(ch)) {
        shown = *line;
      }
      (void)mvwaddch(stdscr, row, column, shown);
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalDisplay::leave_graphics_mode() {
  if (!curses_) return;
  exit_guard::forget_screen_exit();
  curses_.reset();  // ends ncurses: the alternate screen is left, the cursor shown
  drawn_.reset();
}

void TerminalDisplay::set_video_mode(const VideoState& /*state*/) {
  leave_graphics_mode();
  // Setting a text mode clears it and puts the cursor home.
  write_to_terminal(kClearAndHome);
}

void TerminalDisplay::set_cursor(TextPosition position) {
  if (curses_) return;  // no cursor is shown on the page
  write_to_terminal("\x1b[" + std::to_string(position.row) + ";" + std::to_string(position.column) +
                    "H");
}

}  // namespace zant::host
