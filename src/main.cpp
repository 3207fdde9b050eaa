// zant: the September 2009 calendar page. Reads the command line and the settings once,
// opens the host's devices for them and runs the Calendar on them.
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.hpp"
#include "host/entry.hpp"
#include "host/run/host_platform.hpp"
#include "host/run/options.hpp"
#include "runtime/start_up.hpp"

namespace {

constexpr int kExitUsage = 2;

void complain(std::string_view line) {
  zant::host::write_process_error("zant: " + std::string(line) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  zant::host::prepare_process();

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  zant::host::Result<zant::host::ProgramOptions> read =
      zant::host::read_program_options(arguments, &zant::host::process_environment);
  if (!read.ok()) {
    complain(read.reason());
    return kExitUsage;
  }
  const zant::host::ProgramOptions& options = read.value();
  switch (options.request) {
    case zant::host::Request::help:
      return zant::host::write_process_output(zant::host::usage_text()) ? 0 : 1;
    case zant::host::Request::version:
      return zant::host::write_process_output(zant::host::version_text()) ? 0 : 1;
    case zant::host::Request::run:
      break;
  }

  zant::host::Result<zant::host::HostDevices> devices = zant::host::open_host_devices(options.host);
  if (!devices.ok()) {
    complain(devices.reason());
    return kExitUsage;
  }
  zant::host::RunEnd end;
  {
    // The devices are given back (the terminal's screen among them) before anything is
    // said about the run.
    zant::host::HostPlatform host(std::move(devices.value()), options.host);
    zant::Platform platform = host.platform();
    const auto run = [](zant::Platform& on) { return zant::start_up(on, zant::kCalendarModule); };
    end = host.finish(run(platform), run);
  }
  for (const std::string& line : end.lines) complain(line);
  return end.exit_status;
}
