// The program's command line and settings, read once, in one place, into one value.
//
// Settings come from the environment: ZANT_DISPLAY, ZANT_SNAPSHOT, ZANT_ASPECT,
// ZANT_SCALE and ZANT_GRAPHICS; so does what the session says of itself (TERM, TMUX, TMUX_PANE,
// DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER). This is the one place the host reads the
// program's environment. For every one of
// them an empty value is the same as none, and a value it does not know is refused with one line
// naming the setting and what it takes. The command line takes --help or --version; the page itself
// takes no arguments, so any other argument is refused.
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
#include "host/run/result.hpp"
#include "host/vt/graphics_query.hpp"

namespace zant::host {

// ZANT_DISPLAY: where the page is shown.
enum class DisplayChoice : std::uint8_t { automatic, window, terminal, offscreen, none };

// What the session the program runs in says of itself, from the environment: the
// terminal's type, tmux, and the window systems it announces. Values as set; an empty
// one is the same as unset.
struct SessionEnvironment {
  std::optional<std::string> terminal_type;     // TERM
  std::optional<std::string> tmux;              // TMUX: a tmux on this machine
  std::optional<std::string> tmux_pane;         // TMUX_PANE
  std::optional<std::string> x11_display;       // DISPLAY
  std::optional<std::string> wayland_display;   // WAYLAND_DISPLAY
  std::optional<std::string> sdl_video_driver;  // SDL_VIDEODRIVER: the user's own choice
  std::optional<std::string> character_locale;  // LC_ALL, LC_CTYPE or LANG: the first set
  // Whether it announces a window system that a window could open on.
  bool announces_window_system() const {
    return x11_display || wayland_display || sdl_video_driver;
  }
};

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  // Where to write the last graphics page as PNG when the run is over.
  std::optional<std::string> snapshot_path;
  PixelShape shape = PixelShape::tall;
  // How a window scales the page (ZANT_SCALE).
  PageScaling scaling = PageScaling::fit;
  GraphicsChoice graphics = GraphicsChoice::automatic;
  SessionEnvironment session;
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

// The text of --help: usage, the settings, the exit statuses; no line wider than 80
// columns.
std::string usage_text();
// The text of --version: "zant X.Y.Z" and a line end.
std::string version_text();

}  // namespace zant::host
