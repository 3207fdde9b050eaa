// Where the host's assembly asks the window back end for a display.
//
// The window back end provides open_window_display() (window_loader.cpp), which loads
// the window module only when a graphical session is there; where there is none, or
// the build has no window module, it says why and `auto` goes on to the terminal.
//
// Implements [ ] the window (a door only)   Pairs with HostPlatform.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace zant::host {

struct WindowOpening {
  // Both set, or both empty and `failure` saying why in one line (no graphical
  // session, no window module, ...).
  std::unique_ptr<VideoService> video;
  std::unique_ptr<KeyboardService> keyboard;
  std::string failure;
  // The failure is the user's setting, not the session's: `auto` must not go on to the
  // terminal past it.
  bool usage_error = false;
};

// Opens the window display when a graphical session is there. `outside_keyboard` is
// the keyboard of the controlling terminal, for the window's keyboard to use while no
// window is open; on failure it is simply dropped (the host makes another).
WindowOpening open_window_display(std::unique_ptr<KeyboardService> outside_keyboard);

}  // namespace zant::host
