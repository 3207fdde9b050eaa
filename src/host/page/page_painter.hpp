// The page painted into a window's pixels: scaled nearest-neighbour into its
// letterboxed rectangle, the bars around it black. Plain memory, no window library, so
// that it can be tested without a desktop.
//
// Each page line is expanded once into the window's pixel format, at the window's
// width, and copied to every window line it covers; every window pixel shows the page
// pixel under its centre (page_pixel_under_centre), as the terminal pictures do. Every
// pixel of the canvas is written, so a new window surface of unknown content needs
// nothing else.
//
// Implements [x] nearest-neighbour scaling at any size [x] letterbox bars
//            [x] 1, 2, 3 and 4 bytes a pixel (in the machine's byte order)
// Pairs with the SDL module's window session and the browser's page screen.
#pragma once

#include <cstdint>

#include "host/page/page_geometry.hpp"
#include "pc/raster.hpp"

namespace zant::host {

// A window's pixels in memory: `height_px` lines `pitch_bytes` apart, each pixel
// `bytes_per_pixel` bytes holding the low bytes of its value as the machine stores an
// integer.
struct PixelCanvas {
  std::uint8_t* pixels = nullptr;
  int pitch_bytes = 0;
  int width_px = 0;
  int height_px = 0;
  int bytes_per_pixel = 4;
};

// The pixel values of the page's two colours in the canvas's format.
struct PagePixels {
  std::uint32_t black = 0;
  std::uint32_t white = 0;
};

// Paints `raster` into `page` (clipped to the canvas) and the rest of the canvas
// black. A canvas of another pixel size than 1 to 4 bytes is left alone.
void paint_page(const Raster& raster, PixelRect page, PagePixels colours,
                const PixelCanvas& canvas);

}  // namespace zant::host
