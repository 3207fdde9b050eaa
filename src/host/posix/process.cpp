// The POSIX host's entry pieces and the choice of a run's devices.
//
//   auto       the window when there is one and a graphical session, else the
//              terminal when the process has a controlling terminal whose TERM can be
//              drawn on, else none
//   window     the window, or a failure
//   terminal   the controlling terminal, or a failure
//   offscreen  a colour display that shows the page to nobody
//   none       a monochrome display without the graphics mode
// Every display but the window takes its keys from the controlling terminal.
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "host/common/headless_display.hpp"
#include "host/common/process.hpp"
#include "host/posix/linux_os.hpp"
#include "host/posix/terminal_display.hpp"
#include "host/posix/terminal_keyboard.hpp"
#include "host/posix/terminal_session.hpp"
#include "host/posix/window_hook.hpp"

namespace zant::host {

namespace {

HostDevices headless(HeadlessDisplay::Kind kind) {
  return HostDevices{.os = std::make_unique<LinuxOperatingSystem>(),
                     .video = std::make_unique<HeadlessDisplay>(kind),
                     .keyboard = std::make_unique<TerminalKeyboard>(TerminalSession::open())};
}

Result<HostDevices> terminal() {
  auto session = TerminalSession::open();
  if (!session) return Failure{"there is no terminal to draw on (/dev/tty)"};
  std::string why;
  if (!terminal_can_draw(session->fd(), why)) return Failure{"cannot draw: " + why};
  return HostDevices{.os = std::make_unique<LinuxOperatingSystem>(),
                     .video = std::make_unique<TerminalDisplay>(session),
                     .keyboard = std::make_unique<TerminalKeyboard>(session),
                     .hides_console = true};
}

Result<HostDevices> window(const HostOptions& options) {
  Result<WindowDevices> opened =
      open_window_display(options, std::make_unique<TerminalKeyboard>(TerminalSession::open()));
  if (!opened.ok()) return Failure{opened.reason()};
  return HostDevices{.os = std::make_unique<LinuxOperatingSystem>(),
                     .video = std::move(opened.value().video),
                     .keyboard = std::move(opened.value().keyboard)};
}

}  // namespace

void prepare_process() {
  hold_closed_standard_handles();
  // A closed pipe must become a reported write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
}

std::optional<std::string> process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool write_process_output(std::string_view text) {
  return write_all(STDOUT_FILENO, text) == 0;
}

void write_process_error(std::string_view text) {
  (void)write_all(STDERR_FILENO, text);
}

Result<HostDevices> open_host_devices(const HostOptions& options) {
  switch (options.display) {
    case DisplayChoice::offscreen:
      return headless(HeadlessDisplay::Kind::offscreen);
    case DisplayChoice::none:
      return headless(HeadlessDisplay::Kind::none);
    case DisplayChoice::terminal:
      return terminal();
    case DisplayChoice::window:
      return window(options);
    case DisplayChoice::automatic:
      break;
  }
  if (Result<HostDevices> found = window(options); found.ok()) return found;
  if (Result<HostDevices> found = terminal(); found.ok()) return found;
  return headless(HeadlessDisplay::Kind::none);
}

}  // namespace zant::host
