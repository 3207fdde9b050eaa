#include "platform/host/host_platform.hpp"

#include "platform/host/headless_display.hpp"
#include "platform/host/linux_os.hpp"
#include "platform/host/terminal_keyboard.hpp"

namespace zant::host {

namespace {

class AssembledPlatform final : public HostPlatform {
 public:
  AssembledPlatform(std::unique_ptr<VideoService> video, std::unique_ptr<KeyboardService> keyboard)
      : video_(std::move(video)), keyboard_(std::move(keyboard)) {}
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

}  // namespace

std::optional<DisplayChoice> parse_display_choice(std::optional<std::string_view> value) {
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
    case DisplayChoice::none:
    case DisplayChoice::automatic: return {headless(HeadlessDisplay::Kind::none), {}};
    case DisplayChoice::terminal: return {nullptr, "the terminal display is not built yet"};
    case DisplayChoice::window: return {nullptr, "the window display is not built yet"};
  }
  return {nullptr, "unknown display"};
}

}  // namespace zant::host
