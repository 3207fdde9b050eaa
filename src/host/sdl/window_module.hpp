// The door between the program and its window module (zant_window.so).
//
// The module is loaded only when a window is wanted, so that runs without one load no
// window library. Program and module come from the same build, so the entry passes
// plain C++ objects; the version number guards against a module left over from
// another build. Everything the module needs from the program's side (the keyboard
// to use while no window is open, the key translation, the process's environment) is
// handed to it here, so the module links nothing of the program.
#pragma once

#include <memory>
#include <string>

#include "host/keys/usb_keys.hpp"
#include "host/page/page_geometry.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// Increased whenever a structure below changes, so that a module of another build is
// refused rather than misread.
inline constexpr int kWindowModuleVersion = 3;

// The name the module's entry is exported under.
inline constexpr const char* kWindowModuleEntry = "zant_window_module_open";

// The environment as the window libraries read it when they start, which the module
// leaves to the program to set: whether the session set D-Bus's session bus
// (DBUS_SESSION_BUS_ADDRESS) and X's compose table (XCOMPOSEFILE) itself, and the
// program's function that sets a variable where it is not set yet (with no value,
// removes it).
struct WindowEnvironment {
  bool session_bus_set = false;
  bool compose_file_set = false;
  void (*set)(const char* name, const char* value) = nullptr;
};

struct WindowModuleRequest {
  int version = kWindowModuleVersion;
  PixelShape shape = PixelShape::tall;
  PageScaling scaling = PageScaling::fit;
  // The window systems the session announces (DISPLAY, WAYLAND_DISPLAY; empty when
  // unset), and whether the user named SDL's video driver (SDL_VIDEODRIVER) themselves.
  std::string x11_display;
  std::string wayland_display;
  bool user_chose_video_driver = false;
  WindowEnvironment environment;
  // Takes the keys while no window is open (before the graphics mode, after its end).
  // Owned by the module's keyboard from then on.
  std::unique_ptr<KeyboardService> outside_keyboard;
  // The program's one table from a key of the window to a PC keystroke.
  WindowKeyTranslation translate = nullptr;
};

struct WindowModuleOpening {
  // Both set, or both empty and `failure` saying why in one line.
  std::unique_ptr<VideoService> video;
  std::unique_ptr<KeyboardService> keyboard;
  std::string failure;
};

// The entry's type: fills `opening` from `request`. The module's window system is
// started (or found unusable) by the time it returns; the window itself opens with the
// graphics mode.
using WindowModuleEntry = void (*)(WindowModuleRequest& request, WindowModuleOpening& opening);

}  // namespace zant::host
