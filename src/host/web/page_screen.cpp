#include "host/web/page_screen.hpp"

#include "host/page/page_painter.hpp"
#include "host/web/page_imports.hpp"

namespace zant::host::web {

namespace {
// Colours as the canvas's RGBA bytes read as one little-endian word.
constexpr PagePixels kCanvasColours{0xFF000000u, 0xFFFFFFFFu};
constexpr int kRgbaBytes = 4;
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
  const int width_px = page_canvas_width();
  const int height_px = page_canvas_height();
  if (width_px <= 0 || height_px <= 0) return;
  if (!changed_ && width_px == painted_width_px_ && height_px == painted_height_px_) return;
  Raster shown{};
  if (graphics_) {
    shown = raster_;
  } else {
    text_.draw(shown);
  }
  pixels_.resize(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) *
                 kRgbaBytes);
  const PixelCanvas canvas{pixels_.data(), width_px * kRgbaBytes, width_px, height_px, kRgbaBytes};
  paint_page(shown, page_rect_in_window({width_px, height_px}, shape_), kCanvasColours, canvas);
  page_put_pixels(pixels_.data(), width_px, height_px);
  changed_ = false;
  painted_width_px_ = width_px;
  painted_height_px_ = height_px;
}

}  // namespace zant::host::web
