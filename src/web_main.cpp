// zant.wasm's entry, as main.cpp is the program's: the page's script calls zant_run
// with its settings, which opens the web host's devices and runs the Calendar on them.
#include "calendar/calendar.hpp"
#include "host/web/page_devices.hpp"
#include "runtime/key_polling.hpp"
#include "runtime/start_up.hpp"

namespace {

zant::host::PixelShape shape_of(int square) {
  return square != 0 ? zant::host::PixelShape::square : zant::host::PixelShape::tall;
}

zant::host::PageScaling scale_of(int whole) {
  return whole != 0 ? zant::host::PageScaling::whole : zant::host::PageScaling::fit;
}

}  // namespace

// Runs the program once, from start-up to its end; returns its exit status. `no_graphics`
// is a display without the graphics mode (the setting "none"), `square` the page with
// square pixels instead of 4:3, `whole` the page scaled by whole numbers only.
extern "C" __attribute__((export_name("zant_run"))) int zant_run(int no_graphics, int square,
                                                                 int whole) {
  zant::host::web::PageScreen screen(shape_of(square), scale_of(whole));
  zant::host::web::PageOs os(screen);
  zant::host::web::PageDisplay video(screen, no_graphics == 0);
  zant::host::web::PageKeyboard keyboard(screen);
  zant::Platform platform{os, video, keyboard};
  return zant::start_up(platform, zant::kCalendarModule);
}

// 1 when the page key `key` reaches the program at a wait of `kind` (page_imports.hpp):
// a key the PC's keyboard gives, and at a poll one that poll_key reports; 0 for a key
// that leaves the program waiting exactly where it was (Ctrl+Up, Alt with punctuation,
// ... at the page's key wait), so that a page replaying its runs need not replay for it.
extern "C" __attribute__((export_name("zant_key_reaches_program"))) int zant_key_reaches_program(
    int key, int kind) {
  const std::optional<zant::Keystroke> keystroke = zant::host::web::page_keystroke(key);
  if (!keystroke) return 0;
  // The page's keyboard is an enhanced one, as the keyboard service says by default.
  const bool any_key =
      static_cast<zant::host::web::PageWait>(kind) == zant::host::web::PageWait::any_key;
  return any_key || zant::poll_key_reports(*keystroke, true) ? 1 : 0;
}
