// The exported entry of zant_window.so; everything else in the module is hidden.
#include "host/sdl/window_module.hpp"

#include <type_traits>

#include "host/sdl/sdl_window_session.hpp"

extern "C" __attribute__((visibility("default"))) void zant_window_module_open(
    zant::host::WindowModuleRequest& request, zant::host::WindowModuleOpening& opening) {
  zant::host::open_window_display_module(request, opening);
}

// The loader finds the entry by this name and calls it through this type.
static_assert(std::is_same_v<decltype(&zant_window_module_open), zant::host::WindowModuleEntry>);
