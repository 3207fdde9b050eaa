// What SDL does not tell about an X11 desktop, or does not do on it: whether a window
// manager is there to put a window in full screen; the window's icon at several sizes. Kept apart
// because the X11 headers define names (Bool, Status, None) that clash with ordinary code.
#pragma once

#include <span>

#include "host/page/page_geometry.hpp"
#include "host/page/page_icon.hpp"

struct SDL_Window;

namespace zant::host {

// Whether the window's desktop has a window manager that makes windows full screen
// (EWMH _NET_WM_STATE_FULLSCREEN). True on desktops other than X11, where SDL's own
// full screen is the right one; false on an X server without a window manager, where
// SDL's request would be ignored and the window has to cover the screen by itself.
bool window_manager_does_full_screen(SDL_Window* window);

// The file descriptor of the X connection that serves the window, or -1 on desktops
// other than X11. Waiting on it, rather than in SDL_WaitEventTimeout, keeps SDL from
// waking its own wait with an event sent to the window over a second connection: at
// the end of a run that wake-up can reach the server after the window is destroyed,
// and the error it then earns ends the process (status 1) as SDL closes that
// connection.
int x11_connection_of(SDL_Window* window);

// Whether the X library holds events of the window's connection that SDL has not
// taken yet (read from the connection while waiting for a reply, they no longer show
// on its file descriptor); flushes the requests made so far. False on desktops other
// than X11.
bool x11_events_queued(SDL_Window* window);

// Tells the window manager the least size of the window (WM_NORMAL_HINTS, keeping the
// place SDL asked for), in one request: SDL's own call first reads the hints back from
// the server and moves the window to where it is, which the first page would wait
// for. False on desktops other than X11, where SDL's call is the one to make.
bool set_x11_minimum_size(SDL_Window* window, PixelSize least);

// Gives the window its icons, every size in one _NET_WM_ICON property, so that the
// desktop shows each at its own size rather than one scaled. Nothing on desktops other
// than X11 (SDL's Wayland driver has no icon; the desktop takes the entry's).
void set_x11_window_icon(SDL_Window* window, std::span<const PageIcon> icons);

}  // namespace zant::host
