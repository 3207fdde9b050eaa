/*
 * Turns a display choice into the video, keyboard and console of one run. devices_for opens the
 * back ends and reports failure as a null video with a text; open_host_platform passes that
 * failure on, or adds the optional snapshot wrapper and gives everything to AssembledPlatform,
 * which owns it from then on. The snapshot is written only by finish(), so finish() has to be
 * called before the platform is destroyed.
 */
#include "host/posix/host_platform.hpp"

#include <cstdlib>
#include <cstring>

#include "host/common/console_replay.hpp"
#include "host/common/headless_display.hpp"
#include "host/posix/linux_os.hpp"
#include "host/common/snapshot_display.hpp"
#include "host/posix/terminal_display.hpp"
#include "host/posix/terminal_keyboard.hpp"
#include "host/posix/terminal_session.hpp"
#include "host/posix/window_hook.hpp"

namespace zant::host {

namespace {

class AssembledPlatform final : public HostPlatform {
 public:
  AssembledPlatform(std::unique_ptr<VideoService> video, std::unique_ptr<KeyboardService> keyboard,
                    SnapshotDisplay* snapshot, bool replays_console)
      : keyboard_(std::move(keyboard)), snapshot_(snapshot) {
    // Set in the body, not the initializer list, because the wrapper is needed only for a display
    // that hides the console. console_ is declared before video_, so it is already built here and
    // is destroyed after the display.
    video_ = replays_console ? std::make_unique<ReplayingDisplay>(std::move(video), console_)
                             : std::move(video);
  }

  // Dereferences both pointers, so an instance must be built with a video and a keyboard; each
  // path in devices_for that yields a video yields a keyboard too.
  Platform platform() override { return Platform{console_, *video_, *keyboard_}; }

  std::vector<std::string> finish() override {
    std::vector<std::string> complaints;
    if (snapshot_ != nullptr) {
      if (auto complaint = snapshot_->write_snapshot()) complaints.push_back(std::move(*complaint));
    }
    return complaints;
  }

 private:
  LinuxOperatingSystem os_;
  ReplayingConsole console_{os_};
  // Destroyed keyboard first, then the display, which leaves the screen; the
  // terminal's settings go back with the last owner of their session.
  std::unique_ptr<VideoService> video_;
  std::unique_ptr<KeyboardService> keyboard_;
  // Not owned: points at the SnapshotDisplay held somewhere inside video_, and is null when no
  // snapshot was asked for.
  SnapshotDisplay* snapshot_;
};

struct Devices {
  std::unique_ptr<VideoService> video;
  std::unique_ptr<KeyboardService> keyboard;
  std::string failure;
  // The page hides the terminal's text while it is shown (an alternate screen).
  bool hides_console = false;
  // The failure lies in the user's settings: no other display is tried.
  bool usage_error = false;
};

Devices headless(HeadlessDisplay::Kind kind) {
  return {std::make_unique<HeadlessDisplay>(kind),
          std::make_unique<TerminalKeyboard>(TerminalSession::open()),
          {}};
}

Devices terminal() {
  auto session = TerminalSession::open();
  if (!session) return {nullptr, nullptr, "there is no terminal to draw on (/dev/tty)"};
  std::string why;
  if (!terminal_can_draw(session->fd(), why)) return {nullptr, nullptr, "cannot draw: " + why};
  // Display and keyboard share one session, so the terminal is opened once for both.
  return {std::make_unique<TerminalDisplay>(session),
          std::make_unique<TerminalKeyboard>(session),
          {},
          true};
}

Devices window() {
  WindowOpening opening =
      open_window_display(std::make_unique<TerminalKeyboard>(TerminalSession::open()));
  // A window without its keyboard counts as a failure too, and usage_error is carried along so
  // that the automatic choice can stop on it.
  if (!opening.video || !opening.keyboard) {
    return {nullptr, nullptr, opening.failure, false, opening.usage_error};
  }
  return {std::move(opening.video), std::move(opening.keyboard), {}};
}

Devices devices_for(DisplayChoice choice) {
  switch (choice) {
    case DisplayChoice::offscreen:
      return headless(HeadlessDisplay::Kind::offscreen);
    case DisplayChoice::none:
      return headless(HeadlessDisplay::Kind::none);
    case DisplayChoice::terminal:
      return terminal();
    case DisplayChoice::window:
      return window();
    case DisplayChoice::automatic:
      break;
  }
  // A usage error is returned although its video is null, which makes open_host_platform report it
  // instead of quietly falling back. Other window and terminal failures are dropped, and the
  // headless display ends the chain.
  if (Devices found = window(); found.video || found.usage_error) return found;
  if (Devices found = terminal(); found.video) return found;
  return headless(HeadlessDisplay::Kind::none);
}

}  // namespace

std::optional<DisplayChoice> parse_display_choice(std::optional<std::string_view> value) {
  // Matching is exact and case-sensitive: "window" is accepted, "Window" gives nullopt.
  if (!value || *value == "auto") return DisplayChoice::automatic;
  if (*value == "window") return DisplayChoice::window;
  if (*value == "terminal") return DisplayChoice::terminal;
  if (*value == "offscreen") return DisplayChoice::offscreen;
  if (*value == "none") return DisplayChoice::none;
  return std::nullopt;
}

HostOpening open_host_platform(const HostOptions& options) {
  Devices devices = devices_for(options.display);
  if (!devices.video) return {nullptr, devices.failure};
  SnapshotDisplay* snapshot = nullptr;
  if (options.snapshot_path) {
    auto wrapped =
        std::make_unique<SnapshotDisplay>(std::move(devices.video), *options.snapshot_path);
    // The raw pointer is taken before the move; moving a unique_ptr leaves the object where it is,
    // so the pointer stays good.
    snapshot = wrapped.get();
    devices.video = std::move(wrapped);
  }
  return {std::make_unique<AssembledPlatform>(std::move(devices.video), std::move(devices.keyboard),
                                              snapshot, devices.hides_console),
          {}};
}

}  // namespace zant::host
