// The exports of zant.wasm: one run of the program on the page, and the page's
// letterbox rule for the script's own use.
#include "calendar/calendar.hpp"
#include "host/page/page_geometry.hpp"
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

// One side of the page's letterboxed rectangle on a canvas: 0 x, 1 y, 2 width, 3 height.
extern "C" __attribute__((export_name("zant_page_rect"))) int zant_page_rect(int width_px,
                                                                             int height_px,
                                                                             int square, int side) {
  const zant::host::PixelRect rect =
      zant::host::page_rect_in_window({width_px, height_px}, shape_of(square));
  switch (side) {
    case 0:
      return rect.x_px;
    case 1:
      return rect.y_px;
    case 2:
      return rect.width_px;
    default:
      return rect.height_px;
  }
}
