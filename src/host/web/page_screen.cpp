#include "host/web/page_screen.hpp"

#include <algorithm>
#include <string>

#include "host/page/cell_reading.hpp"
#include "host/page/page_painter.hpp"
#include "host/web/page_imports.hpp"
#include "host/web/page_text.hpp"

namespace zant::host::web {

namespace {
// Colours as the canvas's RGBA bytes read as one little-endian word.
constexpr PagePixels kCanvasColours{0xFF000000u, 0xFFFFFFFFu};
constexpr int kRgbaBytes = 4;

bool is_blank(const Raster& raster) {
  const auto bytes = raster.bytes();
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// A side of the canvas that shows the page `shown_px` screen pixels long on a side of
// `units` page pixels. Where every screen pixel's centre is clear of the edges between
// page pixels (always at whole multiples), the canvas holds one pixel a page pixel on
// that side and the browser enlarges it (image-rendering: pixelated): each screen pixel
// then shows the page pixel under its centre, as the painter would, from a fraction of
// the pixels to paint and to put. Where a centre lies on or near an edge the browser
// would choose between two page pixels its own way, so that side is the shown length.
int canvas_side_px(int shown_px, int units) {
  return centres_clear_of_edges(shown_px, units) ? units : shown_px;
}

}  // namespace

void PageScreen::enter_text_mode() {
  graphics_ = false;
  text_.clear();
  changed_ = true;
}

void PageScreen::enter_graphics_mode() {
  graphics_ = true;
  raster_.fill(0);
  changed_ = true;
}

void PageScreen::set_raster(const Raster& raster) {
  if (raster_ == raster) return;
  raster_ = raster;
  changed_ = true;
}

void PageScreen::present() {
  const PixelSize screen{page_screen_width(), page_screen_height()};
  if (screen.width_px <= 0 || screen.height_px <= 0) return;
  if (!changed_ && screen == painted_screen_) return;
  Raster shown{};
  if (graphics_) {
    shown = raster_;
  } else {
    text_.draw(shown);
  }
  const bool blank = is_blank(shown);
  if (blank) {
    page_clear_canvas();
  } else {
    paint(shown, screen);
  }
  if (changed_) {
    const std::string text = blank ? std::string() : page_text_layout(read_cells(shown));
    page_put_text(text.data(), static_cast<std::int32_t>(text.size()));
  }
  changed_ = false;
  painted_screen_ = screen;
}

// Only the page's rectangle is a canvas; the screen around it is black already. Every
// canvas pixel is painted, so the buffer needs no clearing of its own.
void PageScreen::paint(const Raster& shown, PixelSize screen) {
  const PixelRect page = page_rect_in_window(screen, shape_, scale_);
  if (page.width_px <= 0 || page.height_px <= 0) return;
  const int width_px = canvas_side_px(page.width_px, kScreenWidthPx);
  const int height_px = canvas_side_px(page.height_px, kScreenHeightPx);
  const std::size_t bytes =
      static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) * kRgbaBytes;
  if (bytes > pixel_bytes_) {
    pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    pixel_bytes_ = bytes;
  }
  const PixelCanvas canvas{pixels_.get(), width_px * kRgbaBytes, width_px, height_px, kRgbaBytes};
  paint_page(shown, {0, 0, width_px, height_px}, kCanvasColours, canvas);
  page_put_pixels(pixels_.get(), width_px, height_px, page.x_px, page.y_px, page.width_px,
                  page.height_px);
}

}  // namespace zant::host::web
