// Assembles the platform of a Linux process: the operating system, one display and the
// keyboard that goes with it, chosen by ZANT_DISPLAY.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zant::host {

enum class DisplayChoice { automatic, window, terminal, offscreen, none };

// Reads a ZANT_DISPLAY value; nothing for an unknown one. An unset variable is `auto`.
std::optional<DisplayChoice> parse_display_choice(std::optional<std::string_view> value);

// Owns the host back ends of one run.
class HostPlatform {
 public:
  virtual ~HostPlatform() = default;
  virtual Platform platform() = 0;
};

struct HostOpening {
  std::unique_ptr<HostPlatform> host;
  // Why the chosen display cannot be had (one line), when `host` is empty.
  std::string failure;
};

HostOpening open_host_platform(DisplayChoice choice);

}  // namespace zant::host
