#include <gtest/gtest.h>

#include <optional>

#include "host/page/graphics_fit.hpp"

namespace zant::host {

// Readable failures.
void PrintTo(const GraphicsFit& fit, std::ostream* out) {
  *out << fit.image.width_px << "x" << fit.image.height_px << " at (" << fit.image.x_px << ", "
       << fit.image.y_px << "), scale " << fit.scale;
}

namespace {

struct FitCase {
  PixelSize area;
  PixelShape shape;
  std::optional<GraphicsFit> expected;
  const char* what;
};

GraphicsFit fit(int scale, int x_px, int y_px, int width_px, int height_px) {
  return GraphicsFit{scale, PixelRect{x_px, y_px, width_px, height_px}};
}

// The image for a text area. A wrong rule draws page pixels of uneven widths (a scale
// that is not whole), overflows the area by a pixel, loses the shape, gives up where
// a low 640-wide image still fits, or leaves the image off centre.
TEST(GraphicsFit, ChoosesTheLargestWholeScaleThatFitsCentred) {
  const FitCase cases[] = {
      {{640, 480}, PixelShape::tall, fit(1, 0, 0, 640, 480), "exactly 640 x 480"},
      {{1280, 960}, PixelShape::tall, fit(2, 0, 0, 1280, 960), "exactly twice"},
      {{1279, 960}, PixelShape::tall, fit(1, 319, 240, 640, 480), "a pixel short of twice across"},
      {{1280, 959}, PixelShape::tall, fit(1, 320, 239, 640, 480), "a pixel short of twice down"},
      {{800, 504}, PixelShape::tall, fit(1, 80, 12, 640, 480), "80 x 24 cells of 10 x 21"},
      {{1920, 1080}, PixelShape::tall, fit(2, 320, 60, 1280, 960), "a full-HD text area"},
      {{5000, 1000}, PixelShape::tall, fit(2, 1860, 20, 1280, 960), "very wide: height decides"},
      {{700, 3000}, PixelShape::tall, fit(1, 30, 1260, 640, 480), "very tall: width decides"},
      {{640, 479},
       PixelShape::tall,
       fit(1, 0, 0, 640, 479),
       "a pixel short of 480: all the height"},
      {{800, 300}, PixelShape::tall, fit(1, 80, 0, 640, 300), "low: 640 wide, the area's height"},
      {{641, 201}, PixelShape::tall, fit(1, 0, 0, 640, 201), "an odd pixel left over goes right"},
      {{640, 200}, PixelShape::tall, fit(1, 0, 0, 640, 200), "the lowest image: each row once"},
      {{640, 199}, PixelShape::tall, std::nullopt, "a pixel short of 200: nothing"},
      {{639, 480}, PixelShape::tall, std::nullopt, "a pixel short of 640: nothing"},
      {{484, 316}, PixelShape::tall, std::nullopt, "80 x 24 cells of 6 x 13: too small"},
      {{0, 0}, PixelShape::tall, std::nullopt, "no area (the terminal did not say)"},
      {{-640, 480}, PixelShape::tall, std::nullopt, "a nonsense size"},
      {{640, 200}, PixelShape::square, fit(1, 0, 0, 640, 200), "square: exactly 640 x 200"},
      {{1280, 400}, PixelShape::square, fit(2, 0, 0, 1280, 400), "square: exactly twice"},
      {{1920, 599}, PixelShape::square, fit(2, 320, 99, 1280, 400), "square: a pixel short of 3x"},
      {{800, 504}, PixelShape::square, fit(1, 80, 152, 640, 200), "square: 80 x 24 of 10 x 21"},
      {{10000, 210}, PixelShape::square, fit(1, 4680, 5, 640, 200), "square: very wide"},
      {{700, 5000}, PixelShape::square, fit(1, 30, 2400, 640, 200), "square: very tall"},
      {{640, 199}, PixelShape::square, std::nullopt, "square: a pixel short of 200"},
      {{639, 200}, PixelShape::square, std::nullopt, "square: a pixel short of 640"},
  };
  for (const FitCase& c : cases)
    EXPECT_EQ(fit_page_graphics(c.area, c.shape), c.expected) << c.what;
}

// Text areas larger than any screen: the image stays within an 8K screen, the largest
// whole multiple of the page inside it, centred in the whole area. A wrong rule builds
// an image of the area's size (65280 x 48960 for 10000 x 10000 cells of 65535 x 65535
// pixels: a gigabyte to encode), or centres it in the bound rather than the area.
TEST(GraphicsFit, NoImageIsLargerThanAnEightKScreen) {
  constexpr int kHuge = 10000 * 65535;
  const FitCase cases[] = {
      {{7680, 4320}, PixelShape::tall, fit(9, 960, 0, 5760, 4320), "an 8K area"},
      {{7680, 5760}, PixelShape::tall, fit(9, 960, 720, 5760, 4320), "12 x 12 would fit the area"},
      {{8000, 8000}, PixelShape::tall, fit(9, 1120, 1840, 5760, 4320), "larger both ways"},
      {{kHuge, kHuge},
       PixelShape::tall,
       fit(9, (kHuge - 5760) / 2, (kHuge - 4320) / 2, 5760, 4320),
       "10000 x 10000 cells of 65535 x 65535"},
      {{7680, 4320}, PixelShape::square, fit(12, 0, 960, 7680, 2400), "square: an 8K area"},
      {{kHuge, kHuge},
       PixelShape::square,
       fit(12, (kHuge - 7680) / 2, (kHuge - 2400) / 2, 7680, 2400),
       "square: 10000 x 10000 cells of 65535 x 65535"},
      {{kHuge, 479}, PixelShape::tall, fit(1, (kHuge - 640) / 2, 0, 640, 479), "wide and low"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(fit_page_graphics(c.area, c.shape), c.expected) << c.what;
  }
}

// Every height an image can have: a wrong mapping drops a page row, shows rows out of
// order, repeats some rows more than the rule allows, or disagrees between the two ways
// of asking (an encoder walking image rows and one walking page rows).
TEST(GraphicsFit, MapsEveryImageRowToOnePageRowAndCoversEveryPageRow) {
  for (int height = kScreenHeightPx; height <= 4 * 480; ++height) {
    int min_repeats = height;
    int max_repeats = 0;
    for (int page_row = 0; page_row < kScreenHeightPx; ++page_row) {
      const int first = first_row_showing_page_row(page_row, height);
      const int end = first_row_showing_page_row(page_row + 1, height);
      ASSERT_LT(first, end) << "page row " << page_row << " dropped at height " << height;
      for (int t = first; t < end; ++t) {
        ASSERT_EQ(page_row_shown_at(t, height), page_row) << "row " << t << " of " << height;
      }
      min_repeats = std::min(min_repeats, end - first);
      max_repeats = std::max(max_repeats, end - first);
    }
    ASSERT_EQ(first_row_showing_page_row(0, height), 0);
    ASSERT_EQ(first_row_showing_page_row(kScreenHeightPx, height), height);
    ASSERT_EQ(max_repeats - min_repeats, height % kScreenHeightPx == 0 ? 0 : 1) << height;
  }
}

// The repeats themselves, at the heights that matter: 4:3 at scale 1 shows page rows
// 2, 3, 2, 3, 2 times in each group of five, as the window does; a low area shows some
// rows twice. A wrong rule takes the row under an image row's top (3, 2, 3, 2, 2).
TEST(GraphicsFit, RepeatsRowsAsTheWindowDoes) {
  const int at_480[] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4};
  for (int t = 0; t < 12; ++t) EXPECT_EQ(page_row_shown_at(t, 480), at_480[t]) << t;
  EXPECT_EQ(page_row_shown_at(479, 480), 199);
  const int at_300[] = {0, 1, 1, 2, 3, 3};
  for (int t = 0; t < 6; ++t) EXPECT_EQ(page_row_shown_at(t, 300), at_300[t]) << t;
  for (int t = 0; t < 200; ++t) EXPECT_EQ(page_row_shown_at(t, 200), t);
  EXPECT_EQ(page_row_shown_at(599, 600), 199);
}

TEST(GraphicsFit, WidensEachPageColumnByTheScale) {
  const GraphicsFit twice = *fit_page_graphics({1280, 960}, PixelShape::tall);
  EXPECT_EQ(page_column_of_image_column(0, twice), 0);
  EXPECT_EQ(page_column_of_image_column(1, twice), 0);
  EXPECT_EQ(page_column_of_image_column(2, twice), 1);
  EXPECT_EQ(page_column_of_image_column(1279, twice), 639);
}

}  // namespace
}  // namespace zant::host
