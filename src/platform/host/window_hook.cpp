// The stand-in for the window back end's open_window_display(), for a build without
// one. The window back end replaces this file with its own definition.
#include "platform/host/window_hook.hpp"

namespace zant::host {

WindowOpening open_window_display(std::unique_ptr<KeyboardService> /*outside_keyboard*/) {
  return WindowOpening{nullptr, nullptr, "this build of zant has no window display"};
}

}  // namespace zant::host
