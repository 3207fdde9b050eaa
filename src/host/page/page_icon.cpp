#include "host/page/page_icon.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "host/page/page_geometry.hpp"

namespace zant::host {

namespace {

// A run of lit pixels at least this long, across or down, is a line of the frame or the
// grid; a text's strokes are at most a glyph (8 pixels) long, and the texts' glyphs are
// never joined into longer runs.
constexpr int kLineRunPx = 24;
// A text's share of an icon pixel is shown this many times as bright (capped at
// kIconTextGreyMax): a glyph covers well under half of the pixels it falls on.
constexpr int kTextGain = 3;

using PageMask = std::array<bool, static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx>;

std::size_t mask_index(int x_px, int y_px) {
  return static_cast<std::size_t>(y_px) * kScreenWidthPx + static_cast<std::size_t>(x_px);
}

// Calls `mark` for every pixel of the runs of kLineRunPx or more lit pixels along a
// line of `length` pixels.
template <typename Lit, typename Mark>
void mark_long_runs(int length, Lit lit, Mark mark) {
  for (int start = 0; start < length;) {
    int end = start;
    while (end < length && lit(end)) ++end;
    if (end - start >= kLineRunPx) {
      for (int i = start; i < end; ++i) mark(i);
    }
    start = end + 1;
  }
}

// The page's pixels that belong to a line: those in a run of kLineRunPx or more lit
// pixels across or down.
PageMask line_pixels(const Raster& page) {
  PageMask lines{};
  for (int y = 0; y < kScreenHeightPx; ++y) {
    mark_long_runs(
        kScreenWidthPx, [&](int x) { return page.pixel(x, y) != 0; },
        [&](int x) { lines[mask_index(x, y)] = true; });
  }
  for (int x = 0; x < kScreenWidthPx; ++x) {
    mark_long_runs(
        kScreenHeightPx, [&](int y) { return page.pixel(x, y) != 0; },
        [&](int y) { lines[mask_index(x, y)] = true; });
  }
  return lines;
}

// The share (0 to 1) of the page area under icon pixel (x, y) of a page drawn
// `width` x `height` icon pixels that is lit by text (lit, and not a line).
double text_share(const Raster& page, const PageMask& lines, int x, int y, int width, int height) {
  // In units where a page pixel is `width` across and `height` down, icon pixel x spans
  // [x * 640, (x + 1) * 640) across and row y [y * 200, (y + 1) * 200) down.
  const long long left = static_cast<long long>(x) * kScreenWidthPx;
  const long long right = left + kScreenWidthPx;
  const long long top = static_cast<long long>(y) * kScreenHeightPx;
  const long long bottom = top + kScreenHeightPx;
  long long lit = 0;
  for (auto py = static_cast<int>(top / height); py * height < bottom && py < kScreenHeightPx;
       ++py) {
    const long long down = std::min<long long>(bottom, (py + 1LL) * height) -
                           std::max<long long>(top, static_cast<long long>(py) * height);
    for (auto px = static_cast<int>(left / width); px * width < right && px < kScreenWidthPx;
         ++px) {
      if (page.pixel(px, py) == 0 || lines[mask_index(px, py)]) continue;
      const long long across = std::min<long long>(right, (px + 1LL) * width) -
                               std::max<long long>(left, static_cast<long long>(px) * width);
      lit += across * down;
    }
  }
  return static_cast<double>(lit) / (static_cast<double>(kScreenWidthPx) * kScreenHeightPx);
}

}  // namespace

PageIcon draw_page_icon(const Raster& page, int size_px) {
  PageIcon icon;
  icon.size_px = size_px;
  icon.pixels.resize(static_cast<std::size_t>(size_px) * static_cast<std::size_t>(size_px));
  const PixelRect place = page_rect_in_window({size_px, size_px}, PixelShape::tall);
  if (place.width_px <= 0) return icon;
  const PageMask lines = line_pixels(page);
  const auto pixel = [&](int x, int y) -> PageIcon::Pixel& {
    return icon
        .pixels[static_cast<std::size_t>(place.y_px + y) * static_cast<std::size_t>(size_px) +
                static_cast<std::size_t>(place.x_px + x)];
  };
  for (int y = 0; y < place.height_px; ++y) {
    for (int x = 0; x < place.width_px; ++x) {
      const double share = text_share(page, lines, x, y, place.width_px, place.height_px);
      const double grey = std::min<double>(kIconTextGreyMax, share * kTextGain * 255.0);
      pixel(x, y) = {static_cast<std::uint8_t>(grey + 0.5), 255};
    }
  }
  // Each line pixel lights the icon pixel under its centre, so that a line of the page
  // is one unbroken line of the icon.
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const int icon_y = page_pixel_under_centre(y, kScreenHeightPx, place.height_px);
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (!lines[mask_index(x, y)]) continue;
      pixel(page_pixel_under_centre(x, kScreenWidthPx, place.width_px), icon_y).grey = 255;
    }
  }
  return icon;
}

}  // namespace zant::host
