"""The end-to-end tests' one support package: nothing here is a test by itself.

  terminal  the program under test, the page's expected texts, cells and pixels, PNG
            reading, faked dates, tmux panes, and the cases runner
  faults    the fault tests' pane that records how the terminal was left, sanitizer
            findings, reports
  x11       an X server: windows, screenshots, keys, page checks
  graphics  terminals that draw pixels (xterm as a VT340, kitty, mlterm)
  wine      zant.exe under wine
  packaging the packaging files of the tree, the version, the desktop and AppStream checkers
"""
