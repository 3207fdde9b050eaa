// Entering the graphics mode and clearing the screen.
#pragma once

#include "pc/types.hpp"
#include "system/call_site.hpp"

namespace zant {

struct ScreenServices;

// Screen mode numbers as the module passes them.
inline constexpr Integer kStartUpTextScreenMode = 0;
inline constexpr Integer kGraphicsScreenMode = 2;

// Marks the screen as taken over from the operating system, so that the end of the run
// gives the display back. Every screen operation does this first.
void take_over_screen(ScreenServices& run);

// Mode 2 enters the 640 x 200 two-colour graphics mode: every pixel colour 0, the
// DrawingState reset, text cursor (1, 1); nothing happens when already in it. Mode 0
// goes back to the start-up text mode. Error 5 for any other mode, and for mode 2 on a
// display that cannot show it; nothing is changed then.
void set_screen_mode(ScreenServices& run, CallSite site, Integer mode);

// In the graphics mode every pixel becomes colour 0 and the graphics cursor goes to the
// viewport's centre; in the start-up text mode every row is blanked. Text cursor (1, 1).
void clear_screen(ScreenServices& run);

}  // namespace zant
