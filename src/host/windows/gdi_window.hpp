// The page in a window of its own (GDI), with the window's keyboard.
//
// How it works: the window, titled "zant" and carrying the page's icon (the program's
// own, at the large and the small size), opens when the program enters the graphics
// mode and closes when the end of the run sets the start-up mode again. The raster is
// drawn as a one-bit DIB (colour 1 bright white, 0 black) the size of the page's
// rectangle, fitted or at a whole multiple (ZANT_SCALE), each of its pixels the page
// pixel under its centre (the rule of every window and terminal picture), the rest
// black. The first window is the largest whole multiple of the page within 80 % of the
// work area, and the window is never made smaller than the page at scale 1, where every
// page pixel shows; Alt+Enter toggles full screen on the window's monitor. Painting happens on
// WM_PAINT, which a new page asks for. Keys come from WM_KEYDOWN and WM_SYSKEYDOWN, whose lParam
// holds the key's make code and E0 flag, through the PC key table; the character a key
// types (the layout's, or one composed with Alt and the keypad) from WM_CHAR. Waiting for
// a key sleeps on the window's messages until one comes. The display and the keyboard
// are the ones every window has (window_devices.hpp).
//
// Implements [x] the window system's session of WindowDisplay and WindowKeyboard
// Pairs with the Windows host's assembly.
#pragma once

#include <memory>

#include "host/page/page_geometry.hpp"
#include "host/run/result.hpp"
#include "host/window/window_devices.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// Makes the window display and its keyboard when a window can be had on this desktop,
// or says why not, the page in `shape` scaled as `scaling` says. `outside_keyboard`,
// when given, delivers the keys while no window is open.
Result<WindowDevices> open_gdi_window(PixelShape shape, PageScaling scaling,
                                      std::unique_ptr<KeyboardService> outside_keyboard);

}  // namespace zant::host
