// The peer of the terminal start benchmark (bench/terminal_start_bench.py): the least
// an ncursesw program does to show the Calendar's page of 22 September in a terminal.
// It opens the terminal on /dev/tty, draws the page's 25 rows as the terminal shows them,
// refreshes once and waits for a key.
//
// With --check-terminal-first it first loads the terminal's description once more and
// drops it, as a program does that checks that the terminal can draw before it starts
// ncurses; the benchmark runs it both ways to tell what that second load costs.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
struct term;
int setupterm(const char* name, int fd, int* error);
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace {

// tests/e2e/support/terminal.py's PAGE_22, trailing blanks cut.
const wchar_t* const kPage[] = {
    L"Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009",
    L"┌──────────┬──────────┬──────────┬───────────┬──────────┬──────────┬───────────┐",
    L"│          │          │  1       │  2        │ 3        │ 4        │ 5         │",
    L"│          │          │          │           │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤",
    L"│          │          │          │           │          │          │           │",
    L"│  6       │  7       │  8       │  9        │ 10       │ 11       │ 12        │",
    L"│          │Labor Day │          │           │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤",
    L"│          │          │          │           │          │          │           │",
    L"│  13      │  14      │  15      │  16       │ 17       │ 18       │ 19        │",
    L"│          │          │          │           │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤",
    L"│  20      │  21      │  22 Today│  23       │ 24       │ 25       │ 26        │",
    L"│          │          │  Autumn  │           │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤",
    L"│  27      │  28      │  29      │  30       │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"│          │          │          │           │          │          │           │",
    L"PRESS ANY KEY TO CONTINUE────────┴───────────┴──────────┴──────────┴───────────┘",
};

}  // namespace

int main(int argc, char** argv) {
  const bool check_terminal_first = argc > 1 && std::strcmp(argv[1], "--check-terminal-first") == 0;
  (void)std::setlocale(LC_CTYPE, "");
  FILE* output = std::fopen("/dev/tty", "w");
  FILE* input = std::fopen("/dev/tty", "r");
  if (output == nullptr || input == nullptr) {
    std::fputs("ncurses_peer: cannot open /dev/tty\n", stderr);
    return 2;
  }
  if (check_terminal_first) {
    int error = 0;
    if (setupterm(nullptr, fileno(output), &error) != OK) return 2;
    (void)del_curterm(set_curterm(nullptr));
  }
  SCREEN* screen = newterm(nullptr, output, input);
  if (screen == nullptr) {
    std::fputs("ncurses_peer: the terminal type is not known\n", stderr);
    return 2;
  }
  set_term(screen);
  raw();
  noecho();
  curs_set(0);
  int row = 0;
  for (const wchar_t* text : kPage) {
    // The bottom-right cell cannot be written without scrolling unless ncurses can
    // insert it; ncurses decides, and reports ERR.
    (void)mvwaddnwstr(stdscr, row++, 0, text, -1);
  }
  wnoutrefresh(stdscr);
  doupdate();
  (void)wgetch(stdscr);
  endwin();
  delscreen(screen);
  std::fclose(output);
  std::fclose(input);
  return 0;
}
