// zant.wasm's entry, as main.cpp is the program's: the page's script calls zant_run
// with its settings, which opens the web host's devices and runs the Calendar on them.
#include "calendar/calendar.hpp"
#include "host/web/page_devices.hpp"
#include "runtime/start_up.hpp"

namespace {

zant::host::PixelShape shape_of(int square) {
  return square != 0 ? zant::host::PixelShape::square : zant::host::PixelShape::tall;
}

}  // namespace

// Runs the program once, from start-up to its end; returns its exit status. `no_graphics`
// is a display without the graphics mode (the setting "none"), `square` the page with
// square pixels instead of 4:3.
extern "C" __attribute__((export_name("zant_run"))) int zant_run(int no_graphics, int square) {
  zant::host::web::PageScreen screen(shape_of(square));
  zant::host::web::PageOs os(screen);
  zant::host::web::PageDisplay video(screen, no_graphics == 0);
  zant::host::web::PageKeyboard keyboard(screen);
  zant::Platform platform{os, video, keyboard};
  return zant::start_up(platform, zant::kCalendarModule);
}
