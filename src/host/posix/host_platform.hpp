// Assembles the platform of a Linux process: the operating system, one display and the
// keyboard that goes with it, chosen by ZANT_DISPLAY, and the snapshot that
// ZANT_SNAPSHOT asks for.
//
//   auto       the window when there is one and a graphical session, else the
//              terminal when the process has a controlling terminal whose TERM can be
//              drawn on, else none
//   window     the window, or a failure
//   terminal   the controlling terminal, or a failure
//   offscreen  a colour display that shows the page to nobody
//   none       a monochrome display without the graphics mode
// Every display but the window takes its keys from the controlling terminal.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace zant::host {

enum class DisplayChoice { automatic, window, terminal, offscreen, none };

// Reads a ZANT_DISPLAY value; nothing for an unknown one. An unset variable is `auto`.
std::optional<DisplayChoice> parse_display_choice(std::optional<std::string_view> value);

struct HostOptions {
  DisplayChoice display = DisplayChoice::automatic;
  // Where to write the last graphics page as PNG when the run is over.
  std::optional<std::string> snapshot_path;
};

// Owns the host back ends of one run; destroying it gives the terminal and the window
// back.
class HostPlatform {
 public:
  virtual ~HostPlatform() = default;
  virtual Platform platform() = 0;
  // Called once the run is over: writes what the options asked for (the snapshot) and
  // returns a one-line complaint for each thing that could not be done.
  virtual std::vector<std::string> finish() = 0;
};

struct HostOpening {
  std::unique_ptr<HostPlatform> host;
  // Why the chosen display cannot be had (one line), when `host` is empty.
  std::string failure;
};

HostOpening open_host_platform(const HostOptions& options);

}  // namespace zant::host
