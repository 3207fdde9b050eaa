// The POSIX host's entry pieces and the choice of a run's devices.
//
//   auto       the window in a graphical session; else the controlling terminal when
//              its TERM can draw the page; else, with a controlling terminal, `none`
//              on it; else (no terminal at all: cron, ssh -T, setsid) `offscreen`
//   window     the window, or a failure
//   terminal   the controlling terminal, or a failure
//   offscreen  a colour display that shows the page to nobody
//   none       a monochrome display without the graphics mode, whose text screen is
//              the terminal's when standard output is the terminal
// Every display but the window takes its keys from the controlling terminal; a window
// started without a terminal and with /dev/null as its standard input (a desktop's
// launcher) takes them from the window.
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "host/entry.hpp"
#include "host/posix/linux_os.hpp"
#include "host/posix/signal_guard.hpp"
#include "host/posix/terminal_description.hpp"
#include "host/posix/terminal_display.hpp"
#include "host/posix/terminal_keyboard.hpp"
#include "host/posix/terminal_none_display.hpp"
#include "host/posix/terminal_session.hpp"
#include "host/posix/window_loader.hpp"
#include "host/run/headless_display.hpp"

namespace zant::host {

namespace {

// The console text written again once the run's screen on the terminal is left, and
// kept where the exit guard can write it after a fatal signal.
std::shared_ptr<ConsoleReplay> console_replay() {
  auto replay = std::make_shared<ConsoleReplay>(
      [](std::string_view text) { (void)write_process_output(text); });
  replay->watch([](std::string_view kept) {
    if (kept.empty()) {
      signal_guard::forget_console_text();
    } else {
      signal_guard::keep_console_text(STDOUT_FILENO, kept);
    }
  });
  return replay;
}

// The controlling terminal and what the terminal database says of it.
struct Terminal {
  std::shared_ptr<TerminalSession> session;
  std::shared_ptr<const TerminalDescription> description;
};

Result<Terminal> open_terminal(const HostOptions& options,
                               const std::shared_ptr<TerminalSession>& session) {
  if (!session) return Failure{"there is no terminal to draw on (/dev/tty)"};
  auto description = TerminalDescription::load(options.session.terminal_type, session->fd());
  if (!description.ok()) return Failure{"cannot draw: " + description.reason()};
  return Terminal{.session = session, .description = description.value()};
}

std::vector<std::string> notes_of(const TerminalDescription& description) {
  if (!description.fallback_from()) return {};
  return {"the terminal type '" + *description.fallback_from() +
          "' is not in the terminal database; the page was drawn as for " + description.type()};
}

HostDevices headless(HeadlessDisplay::Kind kind, std::shared_ptr<TerminalSession> session) {
  return HostDevices{.os = std::make_unique<LinuxOperatingSystem>(),
                     .video = std::make_unique<HeadlessDisplay>(kind),
                     .keyboard = std::make_unique<TerminalKeyboard>(std::move(session))};
}

// What the settings and the environment say about the terminal's graphics.
TerminalGraphicsSettings graphics_settings(const HostOptions& options) {
  return TerminalGraphicsSettings{
      .choice = options.graphics,
      .shape = options.shape,
      .multiplexer = multiplexer_of(options.session.tmux, options.session.terminal_type),
      .tmux_pane = options.session.tmux_pane};
}

Result<HostDevices> terminal(const HostOptions& options, std::shared_ptr<TerminalSession> session) {
  Result<Terminal> opened = open_terminal(options, session);
  if (!opened.ok()) return Failure{opened.reason()};
  auto replay = console_replay();
  auto notes = notes_of(*opened.value().description);
  auto screen = std::make_unique<TerminalScreen>(session, opened.value().description, replay);
  return HostDevices{
      .os = std::make_unique<LinuxOperatingSystem>(),
      .video = std::make_unique<TerminalDisplay>(std::move(screen), graphics_settings(options)),
      .keyboard = std::make_unique<TerminalKeyboard>(session),
      .console_replay = std::move(replay),
      .notes = std::move(notes)};
}

// `none`: on the terminal's text screen when the console text goes to the terminal.
HostDevices none_display(const HostOptions& options, std::shared_ptr<TerminalSession> session) {
  if (!session || isatty(STDOUT_FILENO) != 1) return headless(HeadlessDisplay::Kind::none, session);
  Result<Terminal> opened = open_terminal(options, session);
  if (!opened.ok()) return headless(HeadlessDisplay::Kind::none, session);
  auto replay = console_replay();
  auto screen = std::make_unique<TerminalScreen>(session, opened.value().description, replay);
  return HostDevices{.os = std::make_unique<LinuxOperatingSystem>(),
                     .video = std::make_unique<TerminalNoneDisplay>(std::move(screen)),
                     .keyboard = std::make_unique<TerminalKeyboard>(session),
                     .console_replay = std::move(replay),
                     .notes = notes_of(*opened.value().description)};
}

Result<HostDevices> window(const HostOptions& options, std::shared_ptr<TerminalSession> session) {
  const bool launched_from_desktop = !session && standard_input_is_null_device();
  Result<WindowDevices> opened =
      open_window_display(options, std::make_unique<TerminalKeyboard>(std::move(session)));
  if (!opened.ok()) return Failure{opened.reason()};
  return HostDevices{.os = std::make_unique<LinuxOperatingSystem>(launched_from_desktop),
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
  std::shared_ptr<TerminalSession> session = TerminalSession::open();
  switch (options.display) {
    case DisplayChoice::offscreen:
      return headless(HeadlessDisplay::Kind::offscreen, session);
    case DisplayChoice::none:
      return none_display(options, session);
    case DisplayChoice::terminal:
      return terminal(options, session);
    case DisplayChoice::window:
      return window(options, session);
    case DisplayChoice::automatic:
      break;
  }
  if (Result<HostDevices> found = window(options, session); found.ok()) return found;
  if (Result<HostDevices> found = terminal(options, session); found.ok()) return found;
  if (session) return none_display(options, session);
  return headless(HeadlessDisplay::Kind::offscreen, session);
}

}  // namespace zant::host
