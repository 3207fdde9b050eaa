// Where the 640 x 200 page goes on a screen of pixels: its shape, the size of a first
// window, the least window, and the page's rectangle at any size, fitted or at a whole
// multiple. Plain arithmetic, shared by the windows, the terminal graphics and their
// tests.
//
// Implements [x] page shape, first and least window size, letterbox, whole-number
// scaling (pure arithmetic)
#pragma once

#include <algorithm>
#include <cstdint>

#include "pc/raster.hpp"

namespace zant::host {

// How the page's pixels are shaped.
enum class PixelShape : std::uint8_t {
  tall,    // the 4:3 page of a monitor of the time: pixels 2.4 times as tall as wide
  square,  // square pixels: a 16:5 page
};

// How the page is scaled into a window.
enum class PageScaling : std::uint8_t {
  fit,    // the largest rectangle of the page's shape: columns may differ by a pixel
  whole,  // the largest whole multiple of the page at scale 1: every column as wide
};

// The shape of the shown page as width : height.
struct AspectRatio {
  int width = 4;
  int height = 3;
  friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

constexpr AspectRatio page_aspect(PixelShape shape) {
  return shape == PixelShape::square ? AspectRatio{16, 5} : AspectRatio{4, 3};
}

struct PixelSize {
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x_px = 0;
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The size of the page at scale 1: 640 pixels wide and as tall as its shape asks.
constexpr PixelSize unit_page_size(PixelShape shape) {
  const AspectRatio aspect = page_aspect(shape);
  return {kScreenWidthPx, kScreenWidthPx * aspect.height / aspect.width};
}

// The page pixel (0 to units - 1) that pixel `index` of `count` shows, where a side of
// the page `units` pixels long is shown `count` pixels long: the one under its centre,
// index + 1/2. The one rule of the window and of the terminal pictures, across and down:
// at 480 rows each page row is shown 2, 3, 2, 3, 2 times in turn, at 960 rows 5, 5, 4,
// 5, 5 times (4.8 on average), at whole multiples exactly that many times.
constexpr int page_pixel_under_centre(int index, int count, int units) {
  return static_cast<int>((2LL * index + 1) * units / (2LL * count));
}

// Whether every one of `count` pixels showing a side of the page `units` pixels long has
// its centre at least 1/16 of a pixel from the edge between two page pixels. Pixel i's
// centre, (2i + 1) / 2, and the edge at k x count / units are
// |(2i + 1) x units - 2k x count| / (2 x units) pixels apart. Where this holds, any
// enlargement that takes the page pixel nearest under each centre, however it rounds,
// agrees with page_pixel_under_centre; at whole multiples it always holds, at 960 of 200
// rows too (no centre nearer than 1/10), at 700 rows not (row 3's centre is on an edge).
constexpr bool centres_clear_of_edges(int count, int units) {
  if (count <= 0 || units <= 0) return false;
  const long long twice_count = 2LL * count;
  for (long long i = 0; i < count; ++i) {
    const long long past_edge = (2 * i + 1) * units % twice_count;
    const long long apart = std::min(past_edge, twice_count - past_edge);
    if (apart * 16 < 2LL * units) return false;
  }
  return true;
}

// The page row (0 to 199) that row `shown_row` of a page shown `shown_height_px` rows
// tall shows.
constexpr int page_row_shown_at(int shown_row, int shown_height_px) {
  return page_pixel_under_centre(shown_row, shown_height_px, kScreenHeightPx);
}

// The first of the rows of a page shown `shown_height_px` rows tall that show page row
// `page_row`; with page_row 200 it is the height. Page row y is shown on the rows
// [first(y), first(y + 1)): those whose centre lies in it.
constexpr int first_row_showing_page_row(int page_row, int shown_height_px) {
  // The smallest t with (2t + 1) * 200 >= 2 * y * H: t >= (y * H - 100) / 200.
  if (page_row <= 0) return 0;
  return static_cast<int>(
      (static_cast<long long>(page_row) * shown_height_px + kScreenHeightPx / 2 - 1) /
      kScreenHeightPx);
}

// The largest rectangle of the page's shape inside a window, centred; what is left
// on either side is the black letterbox. Sides are rounded to the nearest pixel.
constexpr PixelRect page_rect_in_window(PixelSize window, PixelShape shape) {
  if (window.width_px <= 0 || window.height_px <= 0) return {};
  const AspectRatio aspect = page_aspect(shape);
  PixelSize page = window;
  if (window.width_px * aspect.height <= window.height_px * aspect.width) {
    page.height_px = (2 * window.width_px * aspect.height + aspect.width) / (2 * aspect.width);
  } else {
    page.width_px = (2 * window.height_px * aspect.width + aspect.height) / (2 * aspect.height);
  }
  page.width_px = page.width_px < 1 ? 1 : page.width_px;
  page.height_px = page.height_px < 1 ? 1 : page.height_px;
  return {(window.width_px - page.width_px) / 2, (window.height_px - page.height_px) / 2,
          page.width_px, page.height_px};
}

// How many times the page at scale 1 fits into `room` across and down alike; 0 when
// not even once.
constexpr int whole_page_multiple(PixelSize room, PixelShape shape) {
  const PixelSize unit = unit_page_size(shape);
  if (room.width_px < unit.width_px || room.height_px < unit.height_px) return 0;
  return std::min(room.width_px / unit.width_px, room.height_px / unit.height_px);
}

// The page's rectangle in a window as `scaling` asks, centred, the rest black. Whole:
// the page at scale 1 times the largest whole number that fits, so that every page
// column is as many window columns wide (the rows follow the one rule of rows, which at
// 4:3 shows each page row 2.4 times the multiple on average); a window too small for
// even one is fitted instead.
constexpr PixelRect page_rect_in_window(PixelSize window, PixelShape shape, PageScaling scaling) {
  const int multiple = scaling == PageScaling::whole ? whole_page_multiple(window, shape) : 0;
  if (multiple == 0) return page_rect_in_window(window, shape);
  const PixelSize unit = unit_page_size(shape);
  const PixelSize page{unit.width_px * multiple, unit.height_px * multiple};
  return {(window.width_px - page.width_px) / 2, (window.height_px - page.height_px) / 2,
          page.width_px, page.height_px};
}

// The least window that shows every page pixel, fitted or whole: the page at scale 1.
// In a narrower window page columns, and with them the grid's lines, are dropped; at
// 4:3 a lower one narrows the page below 640 as well.
constexpr PixelSize least_window_size(PixelShape shape) {
  return unit_page_size(shape);
}

// The first window: the page at a whole multiple in 80 % of the desktop (the largest
// that fits there, the whole-number rule in that room); on a desktop too small for
// even one, the page's shape fitted into that 80 %. Every window system opens its
// first window by this rule, given the size of the display the window opens on.
constexpr PixelSize first_window_size(PixelSize desktop, PixelShape shape) {
  const PixelSize room{desktop.width_px * 4 / 5, desktop.height_px * 4 / 5};
  const PixelRect page = page_rect_in_window(room, shape, PageScaling::whole);
  if (page.width_px == 0) return unit_page_size(shape);
  return {page.width_px, page.height_px};
}

// The least size a window on `desktop` is held at: the least window, or on a desktop
// too small for it, the first window there (which the desktop has room for).
constexpr PixelSize window_minimum_size(PixelSize desktop, PixelShape shape) {
  const PixelSize least = least_window_size(shape);
  const PixelSize first = first_window_size(desktop, shape);
  return {std::min(least.width_px, first.width_px), std::min(least.height_px, first.height_px)};
}

}  // namespace zant::host
