// What SDL does not find out about a Wayland desktop before it trusts it: whether the
// compositor can be reached at all, and whether it offers a seat (the keyboard and the
// pointer). SDL 2.26's Wayland driver takes a seat for granted and crashes in its start
// on a compositor without one, and the Wayland library writes its own complaint about
// an unusable runtime directory to standard error; this look ahead lets the module pass
// over such a display quietly and say why in its one line.
#pragma once

#include <string>
#include <string_view>

namespace zant::host {

enum class WaylandDesktop {
  usable,       // reached, and it offers a seat
  unreachable,  // no compositor answers at WAYLAND_DISPLAY
  no_seat,      // the compositor answers but offers no seat: no keyboard to end the page
  not_checked,  // this module was built without the Wayland client library
};

// Connects to the compositor of `display_name` (a WAYLAND_DISPLAY: a socket's name in
// the runtime directory, or its path), reads its list of globals once and disconnects.
// Nothing is written to standard error.
WaylandDesktop look_at_wayland_desktop(const std::string& display_name);

// The reason in words, to follow "WAYLAND_DISPLAY <name>" in a failure line.
std::string_view wayland_refusal(WaylandDesktop desktop);

}  // namespace zant::host
