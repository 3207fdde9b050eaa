// The back end of a run in a window, on any host: its operating system and what the
// window system made, the window's display and its keyboard. The keyboard, which refers
// to the display's window session, is given back first.
//
// Implements [x] HostBackEnd for a window   Pairs with the SDL module's and the GDI
// window's devices.
#pragma once

#include <utility>

#include "host/run/host_platform.hpp"
#include "host/window/window_devices.hpp"

namespace zant::host {

template <typename Os>
class WindowBackEnd final : public HostBackEnd {
 public:
  WindowBackEnd(Os os, WindowDevices devices) : os_(std::move(os)), devices_(std::move(devices)) {}

  Platform platform() override { return Platform{os_, *devices_.video, *devices_.keyboard}; }

 private:
  Os os_;
  WindowDevices devices_;
};

}  // namespace zant::host
