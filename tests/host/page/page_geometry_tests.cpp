#include <gtest/gtest.h>

#include "host/page/page_geometry.hpp"

namespace zant::host {

// Readable failures.
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << rect.width_px << "x" << rect.height_px << " at (" << rect.x_px << ", " << rect.y_px
       << ")";
}
void PrintTo(const PixelSize& size, std::ostream* out) {
  *out << size.width_px << "x" << size.height_px;
}

namespace {

struct RectCase {
  PixelSize window;
  PixelShape shape;
  PixelRect expected;
  const char* what;
};

// The page inside a window: a wrong rule stretches the page out of its shape, leaves
// it off centre, rounds a side down where the nearest pixel is up, or picks the wrong
// side to fill when the window has the page's own shape.
TEST(WindowGeometry, PutsThePageInTheLargestCentredRectangleOfItsShape) {
  const RectCase cases[] = {
      {{1280, 960}, PixelShape::tall, {0, 0, 1280, 960}, "a window of the page's own shape"},
      {{1920, 960}, PixelShape::tall, {320, 0, 1280, 960}, "too wide: black on both sides"},
      {{1280, 1200}, PixelShape::tall, {0, 120, 1280, 960}, "too tall: black above and below"},
      {{1000, 700}, PixelShape::tall, {33, 0, 933, 700}, "933.3 wide rounds down"},
      {{1000, 701}, PixelShape::tall, {32, 0, 935, 701}, "934.7 wide rounds up"},
      {{1001, 750}, PixelShape::tall, {0, 0, 1000, 750}, "an odd pixel left over goes right"},
      {{1280, 400}, PixelShape::square, {0, 0, 1280, 400}, "square pixels at twice the size"},
      {{900, 600}, PixelShape::square, {0, 159, 900, 281}, "square pixels, too tall"},
      {{640, 100}, PixelShape::square, {160, 0, 320, 100}, "square pixels, too wide"},
      {{1, 1}, PixelShape::tall, {0, 0, 1, 1}, "never narrower than a pixel"},
      {{0, 480}, PixelShape::tall, {}, "a window without area shows nothing"},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(page_rect_in_window(c.window, c.shape), c.expected) << c.what;
  }
}

// Whole-number scaling: a wrong rule scales by a fraction (pixels of two sizes across),
// leaves the page off centre, overflows the window, or shows nothing where even one
// page does not fit. With the fit rule the same windows give the fitted page.
TEST(WindowGeometry, ScalesThePageByTheLargestWholeMultipleThatFits) {
  const RectCase cases[] = {
      {{1920, 1200}, PixelShape::tall, {320, 120, 1280, 960}, "2.5 times fits: twice"},
      {{1000, 700}, PixelShape::tall, {180, 110, 640, 480}, "once, black all round"},
      {{1280, 960}, PixelShape::tall, {0, 0, 1280, 960}, "exactly twice: no bars"},
      {{3840, 2160}, PixelShape::tall, {640, 120, 2560, 1920}, "height decides: four times"},
      {{1100, 500}, PixelShape::square, {230, 150, 640, 200}, "square pixels, once"},
      {{1920, 1200}, PixelShape::square, {0, 300, 1920, 600}, "square pixels, three times"},
      {{639, 480}, PixelShape::tall, {0, 0, 639, 479}, "narrower than one: fitted"},
      {{0, 480}, PixelShape::tall, {}, "a window without area shows nothing"},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(page_rect_in_window(c.window, c.shape, PageScale::whole), c.expected) << c.what;
    EXPECT_EQ(page_rect_in_window(c.window, c.shape, PageScale::fit),
              page_rect_in_window(c.window, c.shape))
        << c.what;
  }
}

struct FirstSizeCase {
  PixelSize desktop;
  PixelShape shape;
  PixelSize expected;
  const char* what;
};

// The first window: a wrong rule gives a size that is no whole multiple of the page
// (uneven pixels), overflows 80 % of the desktop, or opens nothing on a small one.
TEST(WindowGeometry, OpensTheLargestWholeMultipleInFourFifthsOfTheDesktop) {
  const FirstSizeCase cases[] = {
      {{1920, 1200}, PixelShape::tall, {1280, 960}, "twice 640 x 480"},
      {{1920, 1200}, PixelShape::square, {1280, 400}, "square: width decides"},
      {{1280, 1024}, PixelShape::tall, {640, 480}, "819 lines of room hold one 480"},
      {{3840, 2160}, PixelShape::tall, {1920, 1440}, "height decides"},
      {{3840, 2160}, PixelShape::square, {2560, 800}, "width decides"},
      {{1600, 1200}, PixelShape::tall, {1280, 960}, "exactly 80 % fits"},
      {{800, 600}, PixelShape::tall, {640, 480}, "a desktop of 800 x 600 holds one"},
      {{640, 480}, PixelShape::tall, {512, 384}, "too small for one: the shape, fitted"},
  };
  for (const FirstSizeCase& c : cases) {
    EXPECT_EQ(first_window_size(c.desktop, c.shape), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zant::host
