#include <gtest/gtest.h>

#include <string>

#include "host/vt/sixel_encoder.hpp"
#include "support/host/graphics_test_pages.hpp"
#include "support/host/sixel_decoding.hpp"

namespace zant::host {
namespace {

using testing::DecodedSixel;

// Decodes with the strict decoder and names the first pixel that is not the page pixel
// the fit gives it, or was never drawn; with the offset drawn in, the first pixel of the
// offset that was drawn.
::testing::AssertionResult shows_the_page(const std::string& sixel, const Raster& page,
                                          const GraphicsFit& fit, SixelOrigin origin,
                                          SixelBlack black = SixelBlack::drawn) {
  DecodedSixel image;
  std::string error;
  if (!testing::decode_sixel(sixel, image, error)) {
    return ::testing::AssertionFailure() << "not a sixel image: " << error;
  }
  const int left = origin == SixelOrigin::area ? fit.image.x_px : 0;
  const int above = origin == SixelOrigin::area ? fit.image.y_px : 0;
  if (image.width_px != left + fit.image.width_px ||
      image.height_px != above + fit.image.height_px) {
    return ::testing::AssertionFailure() << "declared " << image.width_px << "x" << image.height_px;
  }
  for (int y = 0; y < image.height_px; ++y) {
    for (int x = 0; x < image.width_px; ++x) {
      const bool in_page = x >= left && y >= above;
      int expected = in_page ? testing::expected_image_pixel(page, fit, x - left, y - above) : -1;
      if (expected == 0 && black == SixelBlack::left) expected = -1;
      if (image.pixel(x, y) != expected) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << image.pixel(x, y)
               << " (-1: not drawn), it should be " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of every test page at every test fit, placed at the cursor or carrying the
// offset. A wrong encoder shifts a run by the scale, cuts a run that crosses a byte of
// the raster, loses the last band's rows or draws below the image when its height is not
// a multiple of six, maps rows by another rule than the fit's, leaves black undrawn
// (transparent in the terminal), or paints over the screen around the page.
TEST(SixelEncoder, EveryPixelIsThePagePixelTheFitGivesIt) {
  for (const SixelOrigin origin : {SixelOrigin::cursor, SixelOrigin::area}) {
    for (const GraphicsFit& fit : testing::graphics_test_fits()) {
      for (const testing::NamedPage& page : testing::graphics_test_pages()) {
        EXPECT_TRUE(
            shows_the_page(encode_sixel(page.raster, fit, origin), page.raster, fit, origin))
            << page.name << " at " << testing::describe(fit)
            << (origin == SixelOrigin::area ? ", offset drawn in" : "");
      }
    }
  }
}

// With black left to the screen, exactly the white pixels are drawn and nothing else: a
// wrong encoder draws the black anyway (as slow as before), or loses a white pixel of a
// band that has no black line before it.
TEST(SixelEncoder, LeavesBlackToTheScreenWhenAsked) {
  for (const GraphicsFit& fit : testing::graphics_test_fits()) {
    for (const testing::NamedPage& page : testing::graphics_test_pages()) {
      const std::string sixel = encode_sixel(page.raster, fit, SixelOrigin::area, SixelBlack::left);
      EXPECT_TRUE(shows_the_page(sixel, page.raster, fit, SixelOrigin::area, SixelBlack::left))
          << page.name << " at " << testing::describe(fit);
      const std::string palette = "#1;2;100;100;100";
      EXPECT_EQ(sixel.find("#0", sixel.find(palette)), std::string::npos)
          << page.name << ": colour 0 used";
    }
  }
}

// What the terminal is told: colour 0 exactly black and colour 1 exactly bright white,
// square pixels both ways a VT340 terminal may read them, undrawn pixels left alone,
// and one band per six rows, the last one partial.
TEST(SixelEncoder, DeclaresTheSizeSquarePixelsAndTheTwoColours) {
  const GraphicsFit fit = *fit_page_graphics({640, 203}, PixelShape::tall);
  DecodedSixel image;
  std::string error;
  ASSERT_TRUE(testing::decode_sixel(encode_sixel(Raster{}, fit), image, error)) << error;
  EXPECT_EQ(image.parameters, (std::vector<int>{7, 1, 0}));
  EXPECT_EQ(image.aspect_numerator, 1);
  EXPECT_EQ(image.aspect_denominator, 1);
  EXPECT_EQ(image.palette,
            (std::map<int, std::array<int, 3>>{{0, {0, 0, 0}}, {1, {100, 100, 100}}}));
  EXPECT_EQ(image.band_count, 34);  // 203 rows: 33 full bands and one of five rows
}

// Repeats are written as "!n", at most 255 at a time, and black is one run a band: a
// wrong encoder that writes every sixel makes the page tens of kilobytes longer, which a
// terminal link feels on every redraw.
TEST(SixelEncoder, WritesRepeatsAsCountsOfAtMost255) {
  const GraphicsFit fit = *fit_page_graphics({1280, 960}, PixelShape::tall);
  const std::string black = encode_sixel(Raster{}, fit);
  EXPECT_NE(black.find("#0!255~!255~!255~!255~!255~!5~-"), std::string::npos);
  EXPECT_LT(black.size(), 160u * 32u + 100u);
  const std::string palette = "#1;2;100;100;100";
  EXPECT_EQ(black.find("#1", black.find(palette) + palette.size()), std::string::npos)
      << "a line that draws nothing is left out";
  const std::string columns = encode_sixel(testing::graphics_test_pages()[1].raster, fit);
  EXPECT_NE(columns.find("$#1??~~??~~"), std::string::npos) << "runs of two are written out";
  for (std::size_t at = columns.find('!'); at != std::string::npos;
       at = columns.find('!', at + 1)) {
    ASSERT_LE(std::stoi(columns.substr(at + 1, 4)), 255) << "at byte " << at;
  }
}

}  // namespace
}  // namespace zant::host
