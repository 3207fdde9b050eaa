#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/page/page_painter.hpp"
#include "host/vt/kitty_image.hpp"
#include "host/vt/sixel_encoder.hpp"
#include "support/host/sixel_decoding.hpp"

namespace zant::host {

namespace {

// Neighbouring pixels differ often and irregularly, so that a page pixel shown one
// place off shows up.
Raster fixture_page() {
  Raster raster{};
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      raster.set_pixel(x, y, (x * x + 3 * y + x * y) % 3 == 0 ? 1 : 0);
    }
  }
  return raster;
}

// Colour values of which every byte differs, black included, so that a painter that
// writes zero for black, drops or swaps a byte, or mixes the colours up is seen.
constexpr PagePixels kColours{0x11223344, 0xA5B6C7D8};
constexpr std::uint8_t kGarbage = 0xEE;

struct Buffer {
  std::vector<std::uint8_t> bytes;
  PixelCanvas canvas;
};

// A canvas filled with garbage, its lines `padding` bytes longer than its pixels.
Buffer garbage_canvas(int width_px, int height_px, int bytes_per_pixel, int padding) {
  Buffer buffer;
  const int pitch = width_px * bytes_per_pixel + padding;
  buffer.bytes.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height_px),
                      kGarbage);
  buffer.canvas = {buffer.bytes.data(), pitch, width_px, height_px, bytes_per_pixel};
  return buffer;
}

bool holds(const std::uint8_t* pixel, std::uint32_t value, int bytes_per_pixel) {
  return std::memcmp(pixel, &value, static_cast<std::size_t>(bytes_per_pixel)) == 0;
}

// The page pixel a window pixel shows: the one under its centre, x + 1/2, in page
// coordinates; nothing when the window pixel is outside the page.
std::optional<int> page_pixel_under(const Raster& page, const PixelRect& rect, int x, int y) {
  if (x < rect.x_px || x >= rect.x_px + rect.width_px || y < rect.y_px ||
      y >= rect.y_px + rect.height_px) {
    return std::nullopt;
  }
  const auto page_x =
      static_cast<int>((2LL * (x - rect.x_px) + 1) * kScreenWidthPx / (2LL * rect.width_px));
  const auto page_y =
      static_cast<int>((2LL * (y - rect.y_px) + 1) * kScreenHeightPx / (2LL * rect.height_px));
  return page.pixel(page_x, page_y);
}

// The first canvas pixel that is not what it should be, or padding that was written.
std::string first_wrong_pixel(const Raster& page, const PixelRect& rect, const Buffer& buffer) {
  const PixelCanvas& canvas = buffer.canvas;
  for (int y = 0; y < canvas.height_px; ++y) {
    const std::uint8_t* line = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch_bytes;
    for (int x = 0; x < canvas.width_px; ++x) {
      const std::optional<int> shown = page_pixel_under(page, rect, x, y);
      const std::uint32_t wanted = shown.value_or(0) == 1 ? kColours.white : kColours.black;
      if (!holds(line + x * canvas.bytes_per_pixel, wanted, canvas.bytes_per_pixel)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") should be " +
               (shown ? "page pixel " + std::to_string(*shown) : std::string("letterbox black"));
      }
    }
    for (int at = canvas.width_px * canvas.bytes_per_pixel; at < canvas.pitch_bytes; ++at) {
      if (line[at] != kGarbage) return "line " + std::to_string(y) + ": padding written";
    }
  }
  return {};
}

struct PaintCase {
  int width_px;
  int height_px;
  int bytes_per_pixel;
  int padding;
  PixelShape shape;
  const char* what;
};

// Every pixel of the canvas, in every pixel size: a wrong painter shows a page pixel
// one place off (rounding the scale instead of sampling at centres), leaves letterbox
// bars or odd lines unwritten (the garbage shows), ignores the pitch or writes into
// it, or stores a pixel's bytes in the wrong order.
TEST(PagePainter, ShowsThePagePixelUnderEveryWindowPixelsCentreAndBlackAround) {
  const PaintCase cases[] = {
      {1280, 960, 4, 0, PixelShape::tall, "the first window: 2 x 4.8"},
      {1000, 700, 4, 0, PixelShape::tall, "933 x 700, bars left and right"},
      {1280, 1200, 4, 0, PixelShape::tall, "bars above and below"},
      {1001, 751, 3, 1, PixelShape::tall, "three bytes a pixel, a padded pitch"},
      {900, 600, 2, 4, PixelShape::square, "two bytes a pixel, square pixels"},
      {1280, 400, 1, 0, PixelShape::square, "one byte a pixel"},
      {640, 200, 4, 0, PixelShape::square, "scale 1"},
      {640, 480, 4, 0, PixelShape::tall, "scale 1 at 4:3: one pixel a page column"},
      {640, 600, 4, 8, PixelShape::tall, "one pixel a page column, bars above and below, padded"},
      {640, 480, 3, 0, PixelShape::tall, "one pixel a page column, three bytes a pixel"},
      {320, 150, 4, 8, PixelShape::tall, "smaller than the page"},
      {1920, 1200, 4, 0, PixelShape::tall, "full screen"},
  };
  const Raster page = fixture_page();
  for (const PaintCase& c : cases) {
    Buffer buffer = garbage_canvas(c.width_px, c.height_px, c.bytes_per_pixel, c.padding);
    const PixelRect rect = page_rect_in_window({c.width_px, c.height_px}, c.shape);
    paint_page(page, rect, kColours, buffer.canvas);
    EXPECT_EQ(first_wrong_pixel(page, rect, buffer), "") << c.what;
  }
}

// At twice the width and 4.8 times the height every page pixel is a block of 2 x 4
// or 2 x 5 window pixels: the lines of one page line are all alike, and together
// they make the window's 960 lines.
TEST(PagePainter, GivesEveryPageLineItsShareOfTheWindowLines) {
  Raster page{};
  for (int y = 0; y < kScreenHeightPx; y += 2) page.fill_pixel_run(y, 0, kScreenWidthPx - 1, 1);
  Buffer buffer = garbage_canvas(1280, 960, 4, 0);
  paint_page(page, {0, 0, 1280, 960}, kColours, buffer.canvas);
  int bands = 0;
  int band_lines = 0;
  std::uint32_t band_colour = 0;
  for (int y = 0; y < 960; ++y) {
    std::uint32_t colour = 0;
    std::memcpy(&colour, buffer.bytes.data() + static_cast<std::size_t>(y) * 1280 * 4, 4);
    if (y == 0 || colour != band_colour) {
      if (y > 0) {
        EXPECT_TRUE(band_lines == 4 || band_lines == 5) << "band ending at " << y;
      }
      ++bands;
      band_lines = 0;
      band_colour = colour;
    }
    ++band_lines;
  }
  EXPECT_TRUE(band_lines == 4 || band_lines == 5) << "the last band";
  EXPECT_EQ(bands, kScreenHeightPx);
}

// The window and the terminal pictures show the same page row on every row, at every
// size both draw: the window painted at the image's size against kitty's image (its
// packed rows) and the sixel image (decoded). Each page row is told from the others by
// its pixels. A wrong pair samples rows by different rules: at 480 rows the window shows
// rows 2, 3, 2, 3, 2 times, and a terminal that takes the row under an image row's top
// 3, 2, 3, 2, 2 times (35 of 480 rows differ).
TEST(PagePainter, ShowsEachRowAsTheTerminalPicturesDo) {
  Raster page{};
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int bit = 0; bit < 8; ++bit) page.set_pixel(bit, y, (y >> bit) & 1);
    page.set_pixel(8 + y % 600, y, 1);
  }
  const struct {
    int scale;
    int height_px;
  } sizes[] = {{1, 480}, {2, 960}, {3, 1440}, {1, 300}, {1, 479}, {1, 201}, {1, 200}, {2, 400}};
  for (const auto& size : sizes) {
    const int width_px = kScreenWidthPx * size.scale;
    const GraphicsFit fit{size.scale, PixelRect{0, 0, width_px, size.height_px}};
    Buffer buffer = garbage_canvas(width_px, size.height_px, 1, 0);
    paint_page(page, fit.image, PagePixels{0, 1}, buffer.canvas);
    const std::vector<std::uint8_t> kitty_rows = scaled_page_rows(page, fit);
    testing::DecodedSixel sixel;
    std::string error;
    ASSERT_TRUE(testing::decode_sixel(encode_sixel(page, fit), sixel, error)) << error;
    const auto kitty_row_bytes = static_cast<std::size_t>(width_px / 8);
    for (int y = 0; y < size.height_px; ++y) {
      for (int x = 0; x < width_px; ++x) {
        const int window = buffer.bytes[static_cast<std::size_t>(y * width_px + x)];
        const std::uint8_t eight = kitty_rows[static_cast<std::size_t>(y) * kitty_row_bytes +
                                              static_cast<std::size_t>(x / 8)];
        const int kitty = (eight >> (7 - x % 8)) & 1;
        ASSERT_EQ(window, kitty) << "kitty, " << width_px << " x " << size.height_px << ", pixel ("
                                 << x << ", " << y << ")";
        ASSERT_EQ(window, sixel.pixel(x, y)) << "sixel, " << width_px << " x " << size.height_px
                                             << ", pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// A page reaching past the canvas keeps its scale and is cut at the edge, with no
// write outside the canvas (the sanitizer build sees one).
TEST(PagePainter, CutsAPageThatReachesPastTheCanvas) {
  const Raster page = fixture_page();
  Buffer buffer = garbage_canvas(700, 300, 4, 0);
  const PixelRect rect{-100, 50, 1280, 480};
  paint_page(page, rect, kColours, buffer.canvas);
  EXPECT_EQ(first_wrong_pixel(page, rect, buffer), "");
}

}  // namespace

}  // namespace zant::host
