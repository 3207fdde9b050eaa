// How large the page is drawn in a terminal that shows pixels (sixel, kitty's graphics),
// and which page pixel each image pixel shows.
//
// The rule: every page pixel becomes a whole rectangle of terminal pixels, none dropped,
// none merged, and the image keeps the window's shape. Across, each page pixel is
// `scale` terminal pixels wide (a whole number, at least 1). Down, image row t shows page
// row floor(t * 200 / H), H the image's height, so that page row y covers the image rows
// [ceil(y * H / 200), ceil((y + 1) * H / 200)): at 4:3 (H = 480 * scale) a row is shown
// 2 or 3 times at scale 1; with square pixels (H = 200 * scale) exactly `scale` times.
// The largest scale whose image fits the text area wins. When not even 640 x 480 fits in
// height at 4:3, the image is 640 wide and as tall as the area (200 to 479 rows, each
// page row shown once or twice). When not even 640 x 200 fits, there is no image: the
// caller shows the page as characters.
//
// Implements [x] the image size and place in a pixel text area [x] the row mapping
// (pure arithmetic) [ ] encoding   Pairs with the sixel and kitty encoders.
#pragma once

#include <optional>

#include "host/page/page_geometry.hpp"
#include "pc/raster.hpp"

namespace zant::host {

struct GraphicsFit {
  int scale = 1;    // terminal pixels across per page pixel; image.width_px is 640 * scale
  PixelRect image;  // the image's size, and its offset from the text area's top-left
  friend bool operator==(const GraphicsFit&, const GraphicsFit&) = default;
};

// The image for a text area of `area` pixels: centred, the offsets rounded down. None
// when the area is narrower than 640 or lower than 200 pixels.
std::optional<GraphicsFit> fit_page_graphics(PixelSize area, PixelShape shape);

// The page row (0 to 199) that image row `image_row` (0 to image_height_px - 1) shows.
constexpr int page_row_of_image_row(int image_row, int image_height_px) {
  return image_row * kScreenHeightPx / image_height_px;
}

// The first image row that shows page row `page_row`; with page_row 200 it is the
// image's height. Page row y covers [first(y), first(y + 1)).
constexpr int first_image_row_of_page_row(int page_row, int image_height_px) {
  return (page_row * image_height_px + kScreenHeightPx - 1) / kScreenHeightPx;
}

// The page column (0 to 639) that image column `image_column` shows.
constexpr int page_column_of_image_column(int image_column, const GraphicsFit& fit) {
  return image_column / fit.scale;
}

}  // namespace zant::host
