// Opens the window display, loading its module (zant_window.so) only then, so that a
// run without a window loads no window library at all.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace zant::host {

// Whether the process was started in a graphical session (DISPLAY or WAYLAND_DISPLAY
// set), where a window is worth trying.
bool graphical_session_present();

struct WindowOpening {
  // Both set, or both empty and `failure` saying why in one line.
  std::unique_ptr<VideoService> video;
  std::unique_ptr<KeyboardService> keyboard;
  std::string failure;
  // The failure is a setting the user got wrong (ZANT_ASPECT), not a missing window
  // system: it ends the run even where another display could be taken instead.
  bool usage_error = false;
};

// Loads the window module and starts its window system. `outside_keyboard` takes the
// keys while no window is open; the window is opened by the graphics mode. The page's
// shape comes from ZANT_ASPECT: `4:3` (the default) or `square`.
WindowOpening open_window_display(std::unique_ptr<KeyboardService> outside_keyboard);

}  // namespace zant::host
