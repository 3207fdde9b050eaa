/*
 * Compares rasters pixel by pixel for test assertions, and makes rasters to compare with: an
 * irregular pattern and text drawn from font glyphs.
 */
#include "support/raster_compare.hpp"

#include <sstream>

#include "pc/font.hpp"

namespace zant::testing {

int pixel_of(const Raster& raster, int x_px, int y_px) {
  return raster.pixel(x_px, y_px);
}

void set_pixel_of(Raster& raster, int x_px, int y_px, int colour) {
  raster.set_pixel(x_px, y_px, colour);
}

::testing::AssertionResult rasters_equal(const Raster& actual, const Raster& expected) {
  int differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (pixel_of(actual, x, y) != pixel_of(expected, x, y)) {
        // Counts each difference but records only the first; the scan goes row by row, so that is
        // the topmost, then leftmost.
        if (differing++ == 0) {
          first_x = x;
          first_y = y;
        }
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  std::ostringstream message;
  message << differing << " pixels differ; the first is (x " << first_x << ", y " << first_y
          << ") in text cell (row " << first_y / 8 + 1 << ", column " << first_x / 8 + 1
          << "): actual " << pixel_of(actual, first_x, first_y) << ", expected "
          << pixel_of(expected, first_x, first_y);
  return ::testing::AssertionFailure() << message.str();
}

Raster uneven_raster() {
  Raster raster{};
  set_pixel_of(raster, 0, 0, 1);
  set_pixel_of(raster, 639, 199, 1);
  set_pixel_of(raster, 9, 1, 1);
  // These 17 pixels cover the last four of one byte, a whole byte and the first five of the next.
  for (int x = 100; x < 117; ++x) set_pixel_of(raster, x, 150, 1);
  return raster;
}

// Row and column count from 1, while set_eight_pixels takes a pixel row and a byte column from 0.
// Text is not wrapped at the end of a row.
void draw_text(Raster& raster, int row, int column, const std::string& text) {
  for (const char ch : text) {
    const Glyph& glyph = glyph_of(static_cast<std::uint8_t>(ch));
    for (int line = 0; line < 8; ++line) {
      raster.set_eight_pixels((row - 1) * 8 + line, column - 1,
                              glyph[static_cast<std::size_t>(line)]);
    }
    ++column;
  }
}

}  // namespace zant::testing
