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
  const bool blank = is_blank(shown);
  if (blank) {
    page_clear_canvas();
  } else {
    paint(shown, width_px, height_px);
  }
  if (changed_) {
    const std::string text = blank ? std::string() : page_text_layout(read_cells(shown));
    page_put_text(text.data(), static_cast<std::int32_t>(text.size()));
  }
  changed_ = false;
  painted_width_px_ = width_px;
  painted_height_px_ = height_px;
}

// Every canvas pixel is painted, so the buffer needs no clearing of its own.
void PageScreen::paint(const Raster& shown, int width_px, int height_px) {
  const std::size_t bytes =
      static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) * kRgbaBytes;
  if (bytes > pixel_bytes_) {
    pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    pixel_bytes_ = bytes;
  }
  const PixelCanvas canvas{pixels_.get(), width_px * kRgbaBytes, width_px, height_px, kRgbaBytes};
  paint_page(shown, page_rect_in_window({width_px, height_px}, shape_, scale_), kCanvasColours,
             canvas);
  page_put_pixels(pixels_.get(), width_px, height_px);
}

}  // namespace zant::host::web
