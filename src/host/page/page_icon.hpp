// The page as a square icon, legible at every size a desktop shows an icon at.
//
// Scaled down as it is, the page is mostly lines one pixel wide, which a small icon
// either loses between its pixels or averages into an even grey. So the icon is drawn
// rather than shrunk: the page at 4:3 in the middle of the square, transparent above
// and below; each of the frame's and the grid's lines (the page's long runs of lit
// pixels, across or down) drawn as one whole white line of icon pixels, at the icon
// pixel under the line; the texts (every other lit pixel) as grey of their share of
// each icon pixel, never as bright as a line, so that the cells stay black between
// their lines with the numbers as spots in them.
//
// Implements [x] the icon at any size from 16 pixels (pure arithmetic)
// [ ] encoding (the PNG writer, the window systems' own icon formats)
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/raster.hpp"

namespace zant::host {

// A square icon: `size_px` rows of `size_px` pixels from the top left, each a grey
// level (0 black, 255 white) and an opacity (0 transparent, 255 opaque).
struct PageIcon {
  struct Pixel {
    std::uint8_t grey = 0;
    std::uint8_t alpha = 0;
  };
  int size_px = 0;
  std::vector<Pixel> pixels;

  const Pixel& at(int x_px, int y_px) const {
    return pixels[static_cast<std::size_t>(y_px) * static_cast<std::size_t>(size_px) +
                  static_cast<std::size_t>(x_px)];
  }
};

// The brightest grey a text is drawn in; lines are white.
inline constexpr std::uint8_t kIconTextGreyMax = 160;

// Draws `page` as an icon of `size_px` (at least 16) pixels a side.
PageIcon draw_page_icon(const Raster& page, int size_px);
// The same at each of `sizes_px`, sorting the page's pixels into lines and texts once.
std::vector<PageIcon> draw_page_icons(const Raster& page, std::span<const int> sizes_px);

}  // namespace zant::host
