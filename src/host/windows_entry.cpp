// The Windows host's entry pieces and the choice of a run's devices.
//
//   auto       started from a console of its own (a double click, or any start that
//              made a console for zant alone): the window, and the console is given
//              up; started from an existing console (cmd, PowerShell, Windows
//              Terminal): the console display; with no console at all: the window;
//              where the one chosen cannot be had, the other, else none in a console
//              and offscreen without one
//   window     the window, or a failure
//   terminal   the console display, or a failure
//   offscreen  a colour display that shows the page to nobody
//   none       a monochrome display without the graphics mode
// Every display but the window takes its keys from the console.
#include <windows.h>

#include "host/entry.hpp"
#include "host/run/headless_display.hpp"
#include "host/run/window_back_end.hpp"
#include "host/windows/console_display.hpp"
#include "host/windows/console_keyboard.hpp"
#include "host/windows/console_session.hpp"
#include "host/windows/gdi_window.hpp"
#include "host/windows/windows_os.hpp"

namespace zant::host {

namespace {

// The back ends refer to the console's session, which the run's devices hold and give
// back last.

// A display that shows the page to nobody, and the console's keys.
class HeadlessBackEnd final : public HostBackEnd {
 public:
  HeadlessBackEnd(HeadlessDisplay::Kind kind, ConsoleSession* session)
      : display_(kind), keyboard_(session, console_key_quirks()) {}
  Platform platform() override { return Platform{os_, display_, keyboard_}; }

 private:
  WindowsOperatingSystem os_;
  HeadlessDisplay display_;
  ConsoleKeyboard keyboard_;
};

// The page as the console's cells, and the console's keys.
class ConsoleBackEnd final : public HostBackEnd {
 public:
  explicit ConsoleBackEnd(ConsoleSession& session)
      : display_(session), keyboard_(&session, console_key_quirks()) {}
  Platform platform() override { return Platform{os_, display_, keyboard_}; }

 private:
  WindowsOperatingSystem os_;
  ConsoleDisplay display_;
  ConsoleKeyboard keyboard_;
};

HostDevices headless(HeadlessDisplay::Kind kind) {
  auto session = ConsoleSession::open();
  auto back_end = std::make_unique<HeadlessBackEnd>(kind, session.get());
  return HostDevices{.session = std::move(session), .back_end = std::move(back_end)};
}

Result<HostDevices> terminal() {
  auto session = ConsoleSession::open();
  if (!session) return Failure{"there is no console to draw on (CONOUT$)"};
  auto back_end = std::make_unique<ConsoleBackEnd>(*session);
  return HostDevices{.session = std::move(session), .back_end = std::move(back_end)};
}

// The window; with `give_up_console`, the console made for zant alone goes away once
// the window can be had.
Result<HostDevices> window(const HostOptions& options, bool give_up_console) {
  WindowsOperatingSystem os;
  std::unique_ptr<ConsoleSession> session;
  std::unique_ptr<KeyboardService> outside;
  if (!give_up_console) {
    session = ConsoleSession::open();
    outside = std::make_unique<ConsoleKeyboard>(session.get(), console_key_quirks());
  }
  Result<WindowDevices> opened =
      open_gdi_window(options.shape, options.scaling, std::move(outside));
  if (!opened.ok()) return Failure{opened.reason()};
  if (give_up_console) {
    os.console_given_up();
    FreeConsole();
  }
  return HostDevices{.session = std::move(session),
                     .back_end = std::make_unique<WindowBackEnd<WindowsOperatingSystem>>(
                         os, std::move(opened.value()))};
}

// Whether the console was made for this process alone: no other process is attached.
bool console_is_our_own() {
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

bool has_console() {
  return GetConsoleWindow() != nullptr || ConsoleSession::open() != nullptr;
}

}  // namespace

void prepare_process() {
  // No message boxes for a missing disk or a crash: a report, or an exit status.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

std::optional<std::string> process_environment(std::string_view name) {
  return environment_value(name);
}

bool write_process_output(std::string_view text) {
  return write_all_to_handle(GetStdHandle(STD_OUTPUT_HANDLE), text) == 0;
}

void write_process_error(std::string_view text) {
  (void)write_all_to_handle(GetStdHandle(STD_ERROR_HANDLE), text);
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
      return window(options, false);
    case DisplayChoice::automatic:
      break;
  }
  const bool console = has_console();
  if (!console || console_is_our_own()) {
    const bool give_up = console && handle_is_console(GetStdHandle(STD_OUTPUT_HANDLE)) &&
                         handle_is_console(GetStdHandle(STD_INPUT_HANDLE));
    if (Result<HostDevices> found = window(options, give_up); found.ok()) return found;
  }
  if (Result<HostDevices> found = terminal(); found.ok()) return found;
  // No display at all (a service, a scheduled task): the texts go to the standard output.
  return headless(console ? HeadlessDisplay::Kind::none : HeadlessDisplay::Kind::offscreen);
}

}  // namespace zant::host
