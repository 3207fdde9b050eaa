#include "host/sdl/window_wayland.hpp"

#if defined(ZANT_WINDOW_WAYLAND)
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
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

void on_sync_done(void* data, wl_callback* /*callback*/, std::uint32_t /*serial*/) {
  *static_cast<bool*>(data) = true;
}

constexpr wl_callback_listener kSyncListener{on_sync_done};

enum class Answer { answered, failed, silent };

// Reads what the compositor sends until it has answered every request made so far
// (the done of a sync asked last), or `bound` has passed: the library's own roundtrip
// would wait for ever on a compositor that took the connection and says nothing, or
// stops in the middle of a message. Events are dispatched as they come.
Answer answer_within(wl_display& display, std::chrono::milliseconds bound) {
  using Clock = std::chrono::steady_clock;
  wl_callback* sync = wl_display_sync(&display);
  if (sync == nullptr) return Answer::failed;
  bool done = false;
  wl_callback_add_listener(sync, &kSyncListener, &done);
  const Clock::time_point deadline = Clock::now() + bound;
  Answer answer = Answer::answered;
  while (!done && answer == Answer::answered) {
    // A read can be prepared only once the events already read are dispatched.
    if (wl_display_prepare_read(&display) != 0) {
      if (wl_display_dispatch_pending(&display) < 0) answer = Answer::failed;
      continue;
    }
    // A request the socket has no room for yet is sent once it has.
    const bool sent = wl_display_flush(&display) >= 0;
    if (!sent && errno != EAGAIN) {
      wl_display_cancel_read(&display);
      answer = Answer::failed;
      break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd watch{wl_display_get_fd(&display), static_cast<short>(POLLIN | (sent ? 0 : POLLOUT)), 0};
    const int ready = left > 0 ? poll(&watch, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) {
      wl_display_cancel_read(&display);
      continue;
    }
    if (ready <= 0 || (watch.revents & POLLIN) == 0) {
      wl_display_cancel_read(&display);
      if (ready == 0) answer = Answer::silent;
      if (ready < 0 || (watch.revents & (POLLERR | POLLHUP)) != 0) answer = Answer::failed;
      continue;
    }
    if (wl_display_read_events(&display) < 0 || wl_display_dispatch_pending(&display) < 0) {
      answer = Answer::failed;
    }
  }
  wl_callback_destroy(sync);
  return answer;
}

// The compositor's globals, as far as the seat goes.
WaylandDesktop look_at_globals(wl_display& display) {
  wl_registry* registry = wl_display_get_registry(&display);
  if (registry == nullptr) return WaylandDesktop::unreachable;
  bool seat = false;
  wl_registry_add_listener(registry, &kRegistryListener, &seat);
  const Answer answer = answer_within(display, std::chrono::milliseconds(kWaylandReplyBoundMs));
  wl_registry_destroy(registry);
  if (answer == Answer::silent) return WaylandDesktop::silent;
  if (answer == Answer::failed) return WaylandDesktop::unreachable;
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
    case WaylandDesktop::silent:
      return "does not answer";
    case WaylandDesktop::usable:
    case WaylandDesktop::not_checked:
      break;
  }
  return {};
}

}  // namespace zant::host
