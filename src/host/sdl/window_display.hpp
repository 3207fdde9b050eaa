// The page in a window of its own (SDL2), with the window's keyboard.
//
// How it works: the window opens when the program enters the graphics mode and closes
// when the end of the run sets the start-up mode again. The raster is expanded into a
// 640 x 200 surface in the window surface's own pixel format and scaled onto the
// window surface by SDL's blit, nearest neighbour, into the largest rectangle of the
// page's shape (letterboxed in black). No renderer is created, so no OpenGL stack is
// loaded. Waiting for a key waits for the window's events (on X11, on its connection),
// up to a tenth of a second at a time, any event ending the wait at once; expose and
// resize events repaint the last page shown. Alt+Enter toggles full screen (by the window manager,
// or where there is none, by covering the screen). Closing the window ends the keyboard, which the
// program takes as the end of input.
//
// Implements [x] VideoService (window; no text mode of its own: the start-up text mode
//                stays where the program was started and is left alone)
//            [x] KeyboardService (the window's keys while it is open, the outside
//                keyboard's otherwise)
// Pairs with itself; built into zant_window.so and opened through window_module.hpp.
#pragma once

#include <memory>
#include <string>

#include "host/sdl/window_module.hpp"

namespace zant::host {

// Starts the window system and makes the display and its keyboard, or says why not.
void open_window_display_module(WindowModuleRequest& request, WindowModuleOpening& opening);

}  // namespace zant::host
