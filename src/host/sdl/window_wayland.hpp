// What SDL does not find out about a Wayland desktop before it trusts it: whether the
// compositor can be reached at all, whether it answers (in a bounded time: SDL would
// wait for ever on one that took the connection and says nothing), and whether it
// offers a seat (the keyboard and the pointer). SDL 2.26's Wayland driver takes a seat for granted
// and crashes in its start on a compositor without one, and the Wayland library writes its own
// complaint about an unusable runtime directory to standard error; this look ahead lets the module
// pass over such a display quietly and say why in its one line.
#pragma once

#include <string>
#include <string_view>

namespace zant::host {

// How long a compositor has to answer the look at its globals: one that is there
// answers at once, as a terminal answers its query within the same bound.
inline constexpr int kWaylandReplyBoundMs = 1000;

enum class WaylandDesktop {
  usable,       // reached, and it offers a seat
  unreachable,  // no compositor answers at WAYLAND_DISPLAY
  no_seat,      // the compositor answers but offers no seat: no keyboard to end the page
  silent,       // it took the connection but did not answer within kWaylandReplyBoundMs
  not_checked,  // this module was built without the Wayland client library
};

// Connects to the compositor of `display_name` (a WAYLAND_DISPLAY: a socket's name in
// the runtime directory, or its path), reads its list of globals once, waiting for it
// no longer than kWaylandReplyBoundMs, and disconnects. Nothing is written to standard
// error.
WaylandDesktop look_at_wayland_desktop(const std::string& display_name);

// The reason in words, to follow "WAYLAND_DISPLAY <name>" in a failure line.
std::string_view wayland_refusal(WaylandDesktop desktop);

}  // namespace zant::host
