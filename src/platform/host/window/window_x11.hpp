// What SDL does not tell about an X11 desktop: whether a window manager is there to
// put a window in full screen. Kept apart because the X11 headers define names (Bool,
// Status, None) that clash with ordinary code.
#pragma once

struct SDL_Window;

namespace zant::host {

// Whether the window's desktop has a window manager that makes windows full screen
// (EWMH _NET_WM_STATE_FULLSCREEN). True on desktops other than X11, where SDL's own
// full screen is the right one; false on an X server without a window manager, where
// SDL's request would be ignored and the window has to cover the screen by itself.
bool window_manager_does_full_screen(SDL_Window* window);

}  // namespace zant::host
