// The page in a window of its own (SDL2), with the window's keyboard.
//
// How it works: the window opens when the program enters the graphics mode and closes
// when the end of the run sets the start-up mode again. Opening paints nothing: the
// first paint is the page the program shows when it first waits for a key (an expose
// before then shows black). A paint writes the raster straight into the window surface
// (page_painter.hpp): nearest neighbour, into the page's rectangle (the largest of its
// shape, or its largest whole multiple: ZANT_SCALE), the letterbox bars black; an
// expose puts the surface painted last on the screen again, a resize paints anew. The
// window opens at the first size of the display it opens on, is held no smaller than
// the page at scale 1 (every page pixel, each grid line, in sight), and once its first
// page is on the screen carries that page as its icon (on X11; SDL's Wayland driver has
// none). On X11 no renderer is created, so no OpenGL stack is loaded; on Wayland, whose
// SDL driver has no window surface of its own, SDL backs the surface with a texture of
// its renderer, one window pixel a texture pixel. X11 is started first, then Wayland,
// whose compositor is looked at first (window_wayland.hpp). Waiting for a key sleeps
// until something happens: on X11 on the window's connection itself, elsewhere in SDL's
// own wait; a key, an expose, a resize, the close or a signal ends the wait. Alt+Enter
// toggles full screen (by the window manager, or where there is none, by covering the
// screen). The display and the keyboard are the ones every window has
// (window_devices.hpp): closing the window ends the keyboard, which the program takes
// as the end of input.
//
// Implements [x] the window system's session of WindowDisplay and WindowKeyboard
// (SDL2), its waits asleep until something happens
// Built into zant_window.so and opened through window_module.hpp.
#pragma once

#include <memory>
#include <string>

#include "host/sdl/window_module.hpp"

namespace zant::host {

// Starts the window system and makes the display and its keyboard, or says why not.
void open_window_display_module(WindowModuleRequest& request, WindowModuleOpening& opening);

}  // namespace zant::host
