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
  PageScaling scaling = PageScaling::fit;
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
    EXPECT_EQ(page_rect_in_window(c.window, c.shape, PageScaling::fit), c.expected) << c.what;
  }
}

// Whole-number scaling: a wrong rule takes a multiple that does not fit, or one less
// than fits, scales across and down by different multiples, leaves the page off centre,
// or opens nothing in a window too small for one multiple; fit stays the rule above.
TEST(WindowGeometry, ScalesThePageByTheLargestWholeMultipleThatFitsCentred) {
  const RectCase cases[] = {
      {{1920, 1200},
       PixelShape::tall,
       {320, 120, 1280, 960},
       "full screen 1920 x 1200: twice, not 2.5 times",
       PageScaling::whole},
      {{1920, 1200},
       PixelShape::tall,
       {160, 0, 1600, 1200},
       "fit at the same size: 2.5 times",
       PageScaling::fit},
      {{1000, 700},
       PixelShape::tall,
       {180, 110, 640, 480},
       "1000 x 700: once, black on every side",
       PageScaling::whole},
      {{1280, 960},
       PixelShape::tall,
       {0, 0, 1280, 960},
       "an exact multiple fills the window",
       PageScaling::whole},
      {{1279, 960},
       PixelShape::tall,
       {319, 240, 640, 480},
       "a pixel short of twice: once",
       PageScaling::whole},
      {{1920, 1439},
       PixelShape::tall,
       {320, 239, 1280, 960},
       "a row short of three times: the height decides",
       PageScaling::whole},
      {{1921, 1201},
       PixelShape::tall,
       {320, 120, 1280, 960},
       "an odd pixel left over goes right and below",
       PageScaling::whole},
      {{1920, 1200},
       PixelShape::square,
       {0, 300, 1920, 600},
       "square pixels: three times, the width decides",
       PageScaling::whole},
      {{3840, 2160},
       PixelShape::tall,
       {640, 120, 2560, 1920},
       "a 4K screen: four times",
       PageScaling::whole},
      {{639, 480},
       PixelShape::tall,
       {0, 0, 639, 479},
       "too small for one: fitted",
       PageScaling::whole},
      {{0, 480}, PixelShape::tall, {}, "no area: nothing", PageScaling::whole},
  };
  for (const RectCase& c : cases) {
    EXPECT_EQ(page_rect_in_window(c.window, c.shape, c.scaling), c.expected) << c.what;
  }
}

// At whole multiples every page column is exactly the multiple wide, and each page row
// is shown on the rows the one rule of rows gives it, counted from the page's top.
TEST(WindowGeometry, ShowsEveryColumnEquallyWideAtWholeMultiples) {
  for (const PixelShape shape : {PixelShape::tall, PixelShape::square}) {
    for (const PixelSize window : {PixelSize{1920, 1200}, PixelSize{1000, 700},
                                   PixelSize{3840, 2160}, PixelSize{2000, 1000}}) {
      const PixelRect page = page_rect_in_window(window, shape, PageScaling::whole);
      ASSERT_EQ(page.width_px % kScreenWidthPx, 0) << page.width_px;
      const int multiple = page.width_px / kScreenWidthPx;
      for (int x = 0; x < page.width_px; ++x) {
        ASSERT_EQ(page_pixel_under_centre(x, page.width_px, kScreenWidthPx), x / multiple)
            << "column " << x << " at " << multiple << " times";
      }
      EXPECT_EQ(page.height_px, unit_page_size(shape).height_px * multiple);
    }
  }
}

// The least window: a wrong one lets the window shrink until page columns (the grid's
// lines among them) or rows are dropped, or holds it larger than it needs to be. Every
// window at least that large shows every page pixel, fitted or whole; one a pixel
// narrower or lower does not.
TEST(WindowGeometry, HoldsTheWindowAtTheLeastSizeThatShowsEveryPagePixel) {
  EXPECT_EQ(least_window_size(PixelShape::tall), (PixelSize{640, 480}));
  EXPECT_EQ(least_window_size(PixelShape::square), (PixelSize{640, 200}));
  const auto shows_every_pixel = [](PixelRect page) {
    return page.width_px >= kScreenWidthPx && page.height_px >= kScreenHeightPx;
  };
  for (const PixelShape shape : {PixelShape::tall, PixelShape::square}) {
    const PixelSize least = least_window_size(shape);
    for (const PageScaling scaling : {PageScaling::fit, PageScaling::whole}) {
      for (int extra_w = 0; extra_w < 700; extra_w += 7) {
        for (int extra_h = 0; extra_h < 700; extra_h += 11) {
          const PixelSize window{least.width_px + extra_w, least.height_px + extra_h};
          const PixelRect page = page_rect_in_window(window, shape, scaling);
          ASSERT_TRUE(shows_every_pixel(page)) << window.width_px << "x" << window.height_px;
        }
      }
      EXPECT_FALSE(shows_every_pixel(
          page_rect_in_window({least.width_px - 1, least.height_px + 500}, shape, scaling)));
    }
  }
  // At 4:3 a window lower than 480 narrows the page below 640, however wide it is.
  EXPECT_LT(page_rect_in_window({2000, 479}, PixelShape::tall).width_px, kScreenWidthPx);

  // A desktop too small for the least window holds the window no larger than its first
  // size, which fits there; every larger desktop holds it at the least size.
  EXPECT_EQ(window_minimum_size({1920, 1200}, PixelShape::tall), (PixelSize{640, 480}));
  EXPECT_EQ(window_minimum_size({800, 600}, PixelShape::tall), (PixelSize{640, 480}));
  EXPECT_EQ(window_minimum_size({800, 600}, PixelShape::square), (PixelSize{640, 200}));
  EXPECT_EQ(window_minimum_size({640, 480}, PixelShape::tall), (PixelSize{512, 384}));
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
    EXPECT_EQ(page_rect_in_window(c.window, c.shape, PageScaling::whole), c.expected) << c.what;
    EXPECT_EQ(page_rect_in_window(c.window, c.shape, PageScaling::fit),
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

// The sides where a browser's nearest-pixel enlargement of a canvas at the page's own
// size may stand for the rule: every centre clear of the edges by 1/16 of a pixel.
TEST(WindowGeometry, FindsTheSidesWhoseCentresAreClearOfThePageEdges) {
  const struct {
    int count;
    int units;
    bool clear;
  } cases[] = {
      {200, 200, true},  {1280, 640, true}, {1920, 640, true},   // whole multiples
      {960, 200, true},  {1080, 200, true}, {1024, 640, true},   // 1/10 of a pixel at least
      {700, 200, false}, {933, 640, false}, {1440, 640, false},  // a centre on an edge
      {768, 200, false},                                         // 1/50 of a pixel
      {0, 200, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centres_clear_of_edges(c.count, c.units), c.clear) << c.count << " of " << c.units;
  }
}

// Where the centres are clear, a centre moved by up to 1/16 of a pixel either way still
// lies over the page pixel the rule gives: an enlargement that rounds its own way agrees.
TEST(WindowGeometry, ClearCentresShowTheRulesPixelHoweverTheyAreRounded) {
  int clear_sides = 0;
  for (const int units : {kScreenHeightPx, kScreenWidthPx}) {
    for (int count = 1; count <= 2400; ++count) {
      if (!centres_clear_of_edges(count, units)) continue;
      ++clear_sides;
      for (long long i = 0; i < count; ++i) {
        const int rule = page_pixel_under_centre(static_cast<int>(i), count, units);
        // The centre, (16i + 8) / 16, a sixteenth lower and higher, in page pixels.
        const auto below = static_cast<int>((16 * i + 7) * units / (16LL * count));
        const auto above = static_cast<int>((16 * i + 9) * units / (16LL * count));
        ASSERT_EQ(below, rule) << "pixel " << i << " of " << count << " showing " << units;
        ASSERT_EQ(above, rule) << "pixel " << i << " of " << count << " showing " << units;
      }
    }
  }
  EXPECT_GT(clear_sides, 24);  // the whole multiples and more
}

}  // namespace
}  // namespace zant::host
