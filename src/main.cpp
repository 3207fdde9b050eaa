// zant: the September 2009 calendar page. Picks the host's back ends from the
// environment and runs the Calendar on them.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "calendar/calendar.hpp"
#include "platform/host/headless_display.hpp"
#include "platform/host/linux_os.hpp"
#include "platform/host/terminal_keyboard.hpp"
#include "system/start_up.hpp"

int main() {
  // A closed pipe must become a reported write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  using zant::host::HeadlessDisplay;
  const char* requested = std::getenv("ZANT_DISPLAY");
  const std::string_view choice = requested != nullptr ? requested : "auto";
  HeadlessDisplay::Kind kind;
  if (choice == "offscreen") {
    kind = HeadlessDisplay::Kind::offscreen;
  } else if (choice == "none" || choice == "auto") {
    kind = HeadlessDisplay::Kind::none;
  } else {
    zant::host::LinuxOperatingSystem{}.write_diagnostic(
        "zant: unknown ZANT_DISPLAY value; use auto, offscreen or none\n");
    return 2;
  }

  zant::host::LinuxOperatingSystem os;
  HeadlessDisplay display(kind);
  zant::host::TerminalKeyboard keyboard;
  zant::Platform platform{os, display, keyboard};
  return zant::start_up(platform, zant::kCalendarModule);
}
