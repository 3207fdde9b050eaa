// The program's command line and settings, read once, in one place, into one value.
//
// Settings come from the environment: ZANT_DISPLAY, ZANT_SNAPSHOT, ZANT_ASPECT and
// ZANT_GRAPHICS. For every one of them an empty value is the same as none, and a value
// it does not know is refused with one line naming the setting and what it takes. The
// command line takes --help or --version; the page itself takes no arguments, so any
// other argument is refused.
//
// Implements [x] arguments and settings -> ProgramOptions (pure: the environment is
// passed in) [x] the texts of --help and --version
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/page/page_geometry.hpp"
#include "host/vt/graphics_query.hpp"
#include "host/run/result.hpp"

namespace zant::host {

// ZANT_DISPLAY: where the page is shown.
enum class DisplayChoice : std::uint8_t { automatic, window, terminal, offscreen, none };

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  // Where to write the last graphics page as PNG when the run is over.
  std::optional<std::string> snapshot_path;
  PixelShape shape = PixelShape::tall;
  GraphicsChoice graphics = GraphicsChoice::automatic;
};

// What the command line asks for.
enum class Request : std::uint8_t { run, help, version };

struct ProgramOptions {
  Request request = Request::run;
  HostOptions host;
};

// Looks up an environment variable: nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Reads the arguments after the program's name and the settings. The first refusal,
// in one line, when something is not understood. --help (or -h) wins over --version;
// both are answered whatever the settings hold.
Result<ProgramOptions> read_program_options(std::span<const std::string_view> arguments,
                                            const EnvironmentLookup& environment);

// The text of --help: usage, the settings, the exit statuses.
std::string usage_text();
// The text of --version: "zant X.Y.Z" and a line end.
std::string version_text();

}  // namespace zant::host
