// Where the host's assembly asks the window back end for a display.
//
// The window back end provides open_window_display() (window_loader.cpp), which loads
// the window module only when a graphical session is there; where there is none, or
// the build has no window module, it says why and `auto` goes on to the terminal.
//
// Implements [ ] the window (a door only)   Pairs with the POSIX host's assembly.
#pragma once

#include <memory>

#include "host/run/options.hpp"
#include "host/run/result.hpp"
#include "host/window/window_devices.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// Opens the window display when a graphical session is there, in the shape the
// options ask for. `outside_keyboard` is the keyboard of the controlling terminal, for
// the window's keyboard to use while no window is open; on failure it is simply
// dropped (the host makes another).
Result<WindowDevices> open_window_display(const HostOptions& options,
                                          std::unique_ptr<KeyboardService> outside_keyboard);

}  // namespace zant::host
