// zant: the September 2009 calendar page. Picks the host's back ends from the
// environment and runs the Calendar on them.
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calendar/calendar.hpp"
#include "host/posix/host_platform.hpp"
#include "host/posix/linux_os.hpp"
#include "runtime/start_up.hpp"

namespace {

constexpr int kExitUsage = 2;

void complain(const std::string& line) {
  (void)zant::host::write_all(2, "zant: " + line + "\n");
}

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

int main() {
  zant::host::hold_closed_standard_handles();
  // A closed pipe must become a reported write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  const auto requested = environment("ZANT_DISPLAY");
  const auto choice = zant::host::parse_display_choice(requested);
  if (!choice) {
    complain("unknown ZANT_DISPLAY value '" + std::string(*requested) +
             "'; use auto, window, terminal, offscreen or none");
    return kExitUsage;
  }
  zant::host::HostOptions options{.display = *choice, .snapshot_path = std::nullopt};
  if (const auto snapshot = environment("ZANT_SNAPSHOT"); snapshot && !snapshot->empty()) {
    options.snapshot_path = std::string(*snapshot);
  }

  zant::host::HostOpening opening = zant::host::open_host_platform(options);
  if (!opening.host) {
    complain(opening.failure);
    return kExitUsage;
  }
  zant::Platform platform = opening.host->platform();
  const int exit_status = zant::start_up(platform, zant::kCalendarModule);
  for (const std::string& complaint : opening.host->finish()) complain(complaint);
  return exit_status;
}
