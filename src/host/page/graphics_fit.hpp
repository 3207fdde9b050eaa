// How large the page is drawn in a terminal that shows pixels (sixel, kitty's graphics),
// and which page pixel each image pixel shows.
//
// The rule: every page pixel becomes a whole rectangle of terminal pixels, none dropped,
// none merged, and the image keeps the window's shape. Across, each page pixel is
// `scale` terminal pixels wide (a whole number, at least 1). Down, image row t shows the
// page row under its centre, as the window's rows do (page_row_shown_at): at 4:3
// (H = 480 * scale) a row is shown 2 or 3 times at scale 1; with square pixels
// (H = 200 * scale) exactly `scale` times.
// The largest scale whose image fits both the text area and kLargestImage wins: a
// terminal may report any size (cells of thousands of pixels), and an image no screen
// can show would only cost memory and time to make. When not even 640 x 480 fits in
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

// The largest image drawn, across and down: an 8K screen's (at 4:3, 5760 x 4320; with
// square pixels, 7680 x 2400), whose packed rows take at most 3.1 MB.
inline constexpr PixelSize kLargestImage{7680, 4320};

struct GraphicsFit {
  int scale = 1;    // terminal pixels across per page pixel; image.width_px is 640 * scale
  PixelRect image;  // the image's size, and its offset from the text area's top-left
  friend bool operator==(const GraphicsFit&, const GraphicsFit&) = default;
};

// The image for a text area of `area` pixels, within kLargestImage: centred in the
// area, the offsets rounded down. None when the area is narrower than 640 or lower than
// 200 pixels.
std::optional<GraphicsFit> fit_page_graphics(PixelSize area, PixelShape shape);

// The page column (0 to 639) that image column `image_column` shows.
constexpr int page_column_of_image_column(int image_column, const GraphicsFit& fit) {
  return image_column / fit.scale;
}

}  // namespace zant::host
