#include "host/page/page_icon.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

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

// One flag a page pixel, rows from the top.
using PageMask = std::vector<std::uint8_t>;

std::size_t mask_index(int x_px, int y_px) {
  return static_cast<std::size_t>(y_px) * kScreenWidthPx + static_cast<std::size_t>(x_px);
}

PageMask lit_pixels(const Raster& page) {
  PageMask lit(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    std::size_t at = mask_index(0, y);
    for (const std::uint8_t eight : page.row(y)) {
      for (int bit = 7; bit >= 0; --bit) lit[at++] = static_cast<std::uint8_t>((eight >> bit) & 1U);
    }
  }
  return lit;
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

// The lit pixels that belong to a line: those in a run of kLineRunPx or more lit pixels
// across or down.
PageMask line_pixels(const PageMask& lit) {
  PageMask lines(lit.size());
  for (int y = 0; y < kScreenHeightPx; ++y) {
    mark_long_runs(
        kScreenWidthPx, [&](int x) { return lit[mask_index(x, y)] != 0; },
        [&](int x) { lines[mask_index(x, y)] = 1; });
  }
  for (int x = 0; x < kScreenWidthPx; ++x) {
    mark_long_runs(
        kScreenHeightPx, [&](int y) { return lit[mask_index(x, y)] != 0; },
        [&](int y) { lines[mask_index(x, y)] = 1; });
  }
  return lines;
}

// Calls `add(i, overlap)` for each pixel i of a side `shown` icon pixels long, showing
// `units` page pixels, that page pixel `page_px` overlaps: the overlap's length in units
// where a page pixel is `shown` long and an icon pixel `units` long.
template <typename Add>
void spread(int page_px, int units, int shown, Add add) {
  const long long start = static_cast<long long>(page_px) * shown;
  const long long end = start + shown;
  for (auto i = static_cast<int>(start / units);
       i < shown && i * static_cast<long long>(units) < end; ++i) {
    add(i, std::min(end, (i + 1LL) * units) - std::max(start, static_cast<long long>(i) * units));
  }
}

// A page pixel.
struct PagePoint {
  int x_px = 0;
  int y_px = 0;
};

// The page's lit pixels, sorted: those of a line and those of a text.
struct PageStrokes {
  std::vector<PagePoint> line;
  std::vector<PagePoint> text;
};

PageStrokes strokes_of(const Raster& page) {
  const PageMask lit = lit_pixels(page);
  const PageMask lines = line_pixels(lit);
  PageStrokes strokes;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (lit[mask_index(x, y)] == 0) continue;
      (lines[mask_index(x, y)] != 0 ? strokes.line : strokes.text).push_back({x, y});
    }
  }
  return strokes;
}

// For each icon pixel of a page drawn `width` x `height` icon pixels, the area of it lit
// by text, in units where the icon pixel's whole area is 640 x 200: the box under each
// icon pixel summed across, then down.
std::vector<long long> text_areas(const std::vector<PagePoint>& text, int width, int height) {
  const auto w = static_cast<std::size_t>(width);
  std::vector<long long> across(static_cast<std::size_t>(kScreenHeightPx) * w);
  for (const PagePoint point : text) {
    long long* row = across.data() + static_cast<std::size_t>(point.y_px) * w;
    spread(point.x_px, kScreenWidthPx, width,
           [&](int icon_x, long long part) { row[static_cast<std::size_t>(icon_x)] += part; });
  }
  std::vector<long long> areas(static_cast<std::size_t>(height) * w);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const long long* row = across.data() + static_cast<std::size_t>(y) * w;
    spread(y, kScreenHeightPx, height, [&](int icon_y, long long part) {
      long long* out = areas.data() + static_cast<std::size_t>(icon_y) * w;
      for (std::size_t x = 0; x < w; ++x) out[x] += row[x] * part;
    });
  }
  return areas;
}

PageIcon draw_icon(const PageStrokes& strokes, int size_px) {
  PageIcon icon;
  icon.size_px = size_px;
  icon.pixels.resize(static_cast<std::size_t>(size_px) * static_cast<std::size_t>(size_px));
  const PixelRect place = page_rect_in_window({size_px, size_px}, PixelShape::tall);
  if (place.width_px <= 0) return icon;
  const auto pixel = [&](int x, int y) -> PageIcon::Pixel& {
    return icon
        .pixels[static_cast<std::size_t>(place.y_px + y) * static_cast<std::size_t>(size_px) +
                static_cast<std::size_t>(place.x_px + x)];
  };
  const std::vector<long long> areas = text_areas(strokes.text, place.width_px, place.height_px);
  constexpr double kWholeArea = static_cast<double>(kScreenWidthPx) * kScreenHeightPx;
  for (int y = 0; y < place.height_px; ++y) {
    for (int x = 0; x < place.width_px; ++x) {
      const long long area =
          areas[static_cast<std::size_t>(y) * static_cast<std::size_t>(place.width_px) +
                static_cast<std::size_t>(x)];
      const double grey = std::min<double>(
          kIconTextGreyMax, static_cast<double>(area) / kWholeArea * kTextGain * 255.0);
      pixel(x, y) = {static_cast<std::uint8_t>(grey + 0.5), 255};
    }
  }
  // Each line pixel lights the icon pixel under its centre, so that a line of the page
  // is one unbroken line of the icon.
  for (const PagePoint point : strokes.line) {
    pixel(page_pixel_under_centre(point.x_px, kScreenWidthPx, place.width_px),
          page_pixel_under_centre(point.y_px, kScreenHeightPx, place.height_px))
        .grey = 255;
  }
  return icon;
}

}  // namespace

std::vector<PageIcon> draw_page_icons(const Raster& page, std::span<const int> sizes_px) {
  const PageStrokes strokes = strokes_of(page);
  std::vector<PageIcon> icons;
  icons.reserve(sizes_px.size());
  for (const int size : sizes_px) icons.push_back(draw_icon(strokes, size));
  return icons;
}

PageIcon draw_page_icon(const Raster& page, int size_px) {
  return std::move(draw_page_icons(page, std::span<const int>(&size_px, 1)).front());
}

}  // namespace zant::host
