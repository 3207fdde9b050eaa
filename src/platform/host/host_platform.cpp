/*
 * Turns a ZANT_DISPLAY value into a choice, and a choice into one object that owns the operating
 * system, a display and a keyboard. The headless displays are paired with the terminal's keyboard,
 * while a window brings a keyboard of its own. An opening that fails carries no host, only a
 * one-line reason.
 */
#include "platform/host/host_platform.hpp"

#include "platform/host/headless_display.hpp"
#include "platform/host/linux_os.hpp"
#include "platform/host/terminal_keyboard.hpp"
#include "platform/host/window_loader.hpp"

namespace zant::host {

namespace {

class AssembledPlatform final : public HostPlatform {
 public:
  AssembledPlatform(std::unique_ptr<VideoService> video, std::unique_ptr<KeyboardService> keyboard)
      : video_(std::move(video)), keyboard_(std::move(keyboard)) {}
  // The Platform is made from this object's own members, so it must not be used once this object
  // is destroyed.
  Platform platform() override { return Platform{os_, *video_, *keyboard_}; }

 private:
  LinuxOperatingSystem os_;
  std::unique_ptr<VideoService> video_;
  std::unique_ptr<KeyboardService> keyboard_;
};

std::unique_ptr<HostPlatform> headless(HeadlessDisplay::Kind kind) {
  return std::make_unique<AssembledPlatform>(std::make_unique<HeadlessDisplay>(kind),
                                             std::make_unique<TerminalKeyboard>());
}

// The window with its keyboard, or why it cannot be had. The terminal's keyboard takes
// the keys while no window is open.
HostOpening window_host(WindowOpening window) {
  if (!window.video) return {nullptr, std::move(window.failure)};
  return {std::make_unique<AssembledPlatform>(std::move(window.video), std::move(window.keyboard)),
          {}};
}

}  // namespace

std::optional<DisplayChoice> parse_display_choice(std::optional<std::string_view> value) {
  // An unset variable counts as `auto`. The match is exact, so `Window` with a capital gives
  // nothing.
  if (!value || *value == "auto") return DisplayChoice::automatic;
  if (*value == "window") return DisplayChoice::window;
  if (*value == "terminal") return DisplayChoice::terminal;
  if (*value == "offscreen") return DisplayChoice::offscreen;
  if (*value == "none") return DisplayChoice::none;
  return std::nullopt;
}

HostOpening open_host_platform(DisplayChoice choice) {
  switch (choice) {
    case DisplayChoice::offscreen: return {headless(HeadlessDisplay::Kind::offscreen), {}};
    case DisplayChoice::automatic:
      if (graphical_session_present()) {
        WindowOpening window = open_window_display(std::make_unique<TerminalKeyboard>());
        // A window that cannot be had falls through to no display, and its reason is dropped. A
        // usage error is passed on although there is no video, because falling back would hide the
        // wrong setting from the user.
        if (window.video || window.usage_error) return window_host(std::move(window));
      }
      return {headless(HeadlessDisplay::Kind::none), {}};
    case DisplayChoice::none: return {headless(HeadlessDisplay::Kind::none), {}};
    case DisplayChoice::terminal: return {nullptr, "the terminal display is not built yet"};
    case DisplayChoice::window:
      return window_host(open_window_display(std::make_unique<TerminalKeyboard>()));
  }
  return {nullptr, "unknown display"};
}

}  // namespace zant::host
