// What the canvas shows: the text screen or the graphics raster, whichever mode the
// display is in, in the letterboxed rectangle of the page's shape on the page's screen
// (fitted, or the largest whole multiple), nearest neighbour, the bars black, as the
// window paints it. The canvas is that rectangle alone: painted at its size, or at the
// page's own width where the rectangle is a whole multiple of it (the browser widening
// each pixel). Painted again only when what it shows or the screen's size changed; a
// screen with no pixel set is one black fill. Whenever what it shows changes, its texts
// go to the page too, for screen readers.
//
// Implements [x] the two modes [x] painting to the canvas (through page_put_pixels)
//            [x] the texts shown (through page_put_text)
#pragma once

#include <cstdint>
#include <memory>

#include "host/page/page_geometry.hpp"
#include "host/web/text_screen.hpp"
#include "pc/raster.hpp"

namespace zant::host::web {

class PageScreen {
 public:
  PageScreen(PixelShape shape, PageScaling scale) : shape_(shape), scale_(scale) { text_.clear(); }

  TextScreen& text() {
    changed_ = true;
    return text_;
  }
  void enter_text_mode();
  void enter_graphics_mode();
  bool in_graphics_mode() const { return graphics_; }
  void set_raster(const Raster& raster);
  // Puts the screen on the canvas when something changed since the last time.
  void present();

 private:
  void paint(const Raster& shown, PixelSize screen);

  PixelShape shape_;
  PageScaling scale_;
  TextScreen text_;
  Raster raster_{};
  bool graphics_ = false;
  bool changed_ = true;
  PixelSize painted_screen_{};
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t pixel_bytes_ = 0;
};

}  // namespace zant::host::web
