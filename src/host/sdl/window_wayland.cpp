#include "host/sdl/window_wayland.hpp"

#if defined(ZANT_WINDOW_WAYLAND)
#include <wayland-client.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#endif

namespace zant::host {

#if defined(ZANT_WINDOW_WAYLAND)

namespace {

void ignore_message(const char* /*format*/, va_list /*arguments*/) {}

// What the library writes when no handler of the program's is set.
void print_message(const char* format, va_list arguments) {
  std::vfprintf(stderr, format, arguments);
}

void on_global(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
               std::uint32_t /*version*/) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{on_global, on_global_remove};

// The compositor's globals, as far as the seat goes.
WaylandDesktop look_at_globals(wl_display& display) {
  wl_registry* registry = wl_display_get_registry(&display);
  if (registry == nullptr) return WaylandDesktop::unreachable;
  bool seat = false;
  wl_registry_add_listener(registry, &kRegistryListener, &seat);
  const int answered = wl_display_roundtrip(&display);
  wl_registry_destroy(registry);
  if (answered < 0) return WaylandDesktop::unreachable;
  return seat ? WaylandDesktop::usable : WaylandDesktop::no_seat;
}

}  // namespace

WaylandDesktop look_at_wayland_desktop(const std::string& display_name) {
  // The library's complaints (an unset runtime directory, a refused connection) are
  // said by the module's own failure line instead.
  wl_log_set_handler_client(ignore_message);
  WaylandDesktop desktop = WaylandDesktop::unreachable;
  if (wl_display* display = wl_display_connect(display_name.c_str()); display != nullptr) {
    desktop = look_at_globals(*display);
    wl_display_disconnect(display);
  }
  wl_log_set_handler_client(print_message);
  return desktop;
}

#else

WaylandDesktop look_at_wayland_desktop(const std::string& /*display_name*/) {
  return WaylandDesktop::not_checked;
}

#endif

std::string_view wayland_refusal(WaylandDesktop desktop) {
  switch (desktop) {
    case WaylandDesktop::unreachable:
      return "cannot be reached";
    case WaylandDesktop::no_seat:
      return "offers no seat (no keyboard)";
    case WaylandDesktop::usable:
    case WaylandDesktop::not_checked:
      break;
  }
  return {};
}

}  // namespace zant::host
