// Pages and fits that the terminal graphics encoders are tested on, and the pixel an
// encoded image must show.
#pragma once

#include <string>
#include <vector>

#include "host/page/graphics_fit.hpp"
#include "pc/raster.hpp"

namespace zant::host::testing {

struct NamedPage {
  std::string name;
  Raster raster;
};

// The Calendar's own page (22 September 2009), and patterns that break run lengths and
// band handling: alternating columns and rows, a checkerboard, pixels on the last row
// and the last column only, all white, all black and seeded noise.
const std::vector<NamedPage>& graphics_test_pages();

// Fits at both shapes and several scales, among them heights that are not a multiple of
// six, the heights below 480 of a low text area, and offsets that are not either.
std::vector<GraphicsFit> graphics_test_fits();

// The page pixel (0 or 1) that image pixel (x, y) shows at `fit`.
inline int expected_image_pixel(const Raster& page, const GraphicsFit& fit, int x_px, int y_px) {
  return page.pixel(page_column_of_image_column(x_px, fit),
                    page_row_shown_at(y_px, fit.image.height_px));
}

std::string describe(const GraphicsFit& fit);

}  // namespace zant::host::testing
