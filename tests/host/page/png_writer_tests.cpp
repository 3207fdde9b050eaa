#include <gtest/gtest.h>

#include <string>

#include "host/page/png_writer.hpp"
#include "support/host/png_decoding.hpp"
#include "support/raster_compare.hpp"

namespace zant::host {
namespace {

using testing::decode_png;
using testing::DecodedPng;
using zant::testing::rasters_equal;
using zant::testing::uneven_raster;

TEST(PngWriter, WritesTheRasterAt640By200OneBitGrey) {
  DecodedPng decoded;
  ASSERT_TRUE(decode_png(encode_png(uneven_raster()), decoded));
  EXPECT_EQ(decoded.width, 640u);
  EXPECT_EQ(decoded.height, 200u);
  EXPECT_EQ(decoded.bit_depth, 1);
  EXPECT_EQ(decoded.colour_type, testing::kPngGrey);
  EXPECT_TRUE(rasters_equal(decoded.raster, uneven_raster()));
}

// Any size: widths that end inside a byte keep their last bits, rows wider than the
// image (a stride) are cut to it, and each row is its own (an off-by-one stride would
// shear the image).
TEST(PngWriter, WritesImagesOfAnySizeFromStridedRows) {
  struct Case {
    int width_px;
    int height_px;
    std::size_t row_bytes;
  };
  for (const Case c :
       {Case{1, 1, 1}, Case{13, 3, 2}, Case{13, 3, 5}, Case{1280, 480, 160}, Case{9, 7, 4}}) {
    std::vector<std::uint8_t> rows(c.row_bytes * static_cast<std::size_t>(c.height_px));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 29u + 7u);
    DecodedPng decoded;
    ASSERT_TRUE(
        decode_png(encode_two_colour_png(c.width_px, c.height_px, c.row_bytes, rows), decoded))
        << c.width_px << "x" << c.height_px;
    ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(c.width_px));
    ASSERT_EQ(decoded.height, static_cast<std::uint32_t>(c.height_px));
    const std::size_t packed = (static_cast<std::size_t>(c.width_px) + 7) / 8;
    for (int y = 0; y < c.height_px; ++y) {
      for (int x = 0; x < c.width_px; ++x) {
        const auto bit = [x](const std::uint8_t* row) { return (row[x / 8] >> (7 - x % 8)) & 1; };
        ASSERT_EQ(bit(&decoded.rows[static_cast<std::size_t>(y) * packed]),
                  bit(&rows[static_cast<std::size_t>(y) * c.row_bytes]))
            << c.width_px << "x" << c.height_px << " pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// Rows that repeat the one above, as a scaled page's do, are filtered to zeros: they must
// come back as the row above at either effort, and a row equal to the one above only in
// the stride's unused bytes is not one of them. A wrong writer compares the stride,
// compares a row with the bytes a packed row (not a stride) before it (row 9 is row 5's
// last two bytes), or filters a row that differs.
TEST(PngWriter, RepeatedRowsComeBackAtEitherEffort) {
  constexpr int kWidth = 12;  // 2 bytes a row used, 3 in the stride
  constexpr std::size_t kStride = 3;
  const std::vector<std::vector<std::uint8_t>> source = {
      {0xA5, 0xF0, 0x11}, {0xA5, 0xF0, 0x22}, {0xA5, 0xF0, 0x33}, {0xA5, 0xE0, 0x33},
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0x44}, {0xA5, 0xE0, 0x33}, {0xFF, 0xF0, 0x00},
      {0x5A, 0x00, 0x00}, {0x00, 0x44, 0x00}};
  std::vector<std::uint8_t> rows;
  for (const auto& row : source) rows.insert(rows.end(), row.begin(), row.end());
  const int height = static_cast<int>(source.size());
  for (const PngEffort effort : {PngEffort::smallest, PngEffort::quickest}) {
    DecodedPng decoded;
    ASSERT_TRUE(decode_png(encode_two_colour_png(kWidth, height, kStride, rows, effort), decoded));
    ASSERT_EQ(decoded.rows.size(), 2 * source.size());
    for (std::size_t y = 0; y < source.size(); ++y) {
      EXPECT_EQ(decoded.rows[2 * y], source[y][0]) << "row " << y;
      EXPECT_EQ(decoded.rows[2 * y + 1] & 0xF0, source[y][1] & 0xF0) << "row " << y;
    }
  }
}

// Grey with opacity, as icons are: every pixel's two bytes come back where they were put.
TEST(PngWriter, WritesGreyWithOpacity) {
  constexpr int kWidth = 5;
  constexpr int kHeight = 3;
  std::vector<std::uint8_t> pixels(2 * kWidth * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 17u);
  DecodedPng decoded;
  ASSERT_TRUE(decode_png(encode_grey_alpha_png(kWidth, kHeight, pixels), decoded));
  EXPECT_EQ(decoded.width, 5u);
  EXPECT_EQ(decoded.height, 3u);
  EXPECT_EQ(decoded.bit_depth, 8);
  EXPECT_EQ(decoded.colour_type, 4) << "grey with alpha";
  EXPECT_EQ(decoded.rows, pixels);
  EXPECT_TRUE(encode_grey_alpha_png(kWidth, kHeight + 1, pixels).empty());
}

TEST(PngWriter, RefusesSizesTheRowsDoNotHold) {
  const std::vector<std::uint8_t> rows(10);
  EXPECT_TRUE(encode_two_colour_png(0, 1, 1, rows).empty());
  EXPECT_TRUE(encode_two_colour_png(9, 1, 1, rows).empty()) << "9 pixels need 2 bytes a row";
  EXPECT_TRUE(encode_two_colour_png(8, 11, 1, rows).empty()) << "11 rows of 1 byte";
  EXPECT_FALSE(encode_two_colour_png(8, 10, 1, rows).empty());
  // A stride wider than the packed row: the rows are counted in strides.
  EXPECT_TRUE(encode_two_colour_png(8, 4, 3, rows).empty()) << "4 rows of a 3-byte stride";
  EXPECT_TRUE(encode_two_colour_png(16, 4, 3, rows).empty()) << "4 rows of a 3-byte stride";
  EXPECT_FALSE(encode_two_colour_png(16, 3, 3, rows).empty());
}

}  // namespace
}  // namespace zant::host
