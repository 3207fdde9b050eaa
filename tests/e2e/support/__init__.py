"""The end-to-end tests' support library, one job a module; nothing here is a test.

  cases        the runner: unittest cases reported one line each, check(), skips
  program      the program under test, the build and source folders, its environment
  page         the page zant must show: texts, cells, pixels, the report, differences
  png          a decoder of the PNG snapshots
  faketime     runs with a faked date (libfaketime)
  waiting      the one wait: until something the program did is seen
  processes    process states, and processes ended on every way out of a case
  tmux         a tmux server of its own with one pane
  pane         a tmux pane running zant through a shell that records how it ended
  faults       sanitizer findings, the fatal signals, the seed, failing devices
  x11          an X server: windows by their process, screenshots, keys, closing
  window_page  what the window shows: its shape and size, pictures compared with the page
  pty_run      a program started from a pseudo-terminal of its own, as from a shell
  graphics     terminals that draw pixels (xterm as a VT340, kitty, mlterm)
  wine         zant.exe under wine
  packaging    the packaging files, about.cmake, the version, a copy of the tree, the
               desktop and AppStream checkers
"""
