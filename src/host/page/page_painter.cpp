#include "host/page/page_painter.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace zant::host {

namespace {

std::uint8_t* pixel_at(const PixelCanvas& canvas, int x_px, int y_px) {
  return canvas.pixels + static_cast<std::ptrdiff_t>(y_px) * canvas.pitch_bytes +
         static_cast<std::ptrdiff_t>(x_px) * canvas.bytes_per_pixel;
}

template <int kBytes>
void store(std::uint8_t* out, std::uint32_t value) {
  // The low bytes of the value, as the machine lays out pixels in memory.
  std::memcpy(out, &value, kBytes);
}

// One line of `count` pixels of `value`, and the same bytes on the lines below.
template <int kBytes>
void fill(const PixelCanvas& canvas, PixelRect area, std::uint32_t value) {
  if (area.width_px <= 0 || area.height_px <= 0) return;
  std::uint8_t* first = pixel_at(canvas, area.x_px, area.y_px);
  for (int x = 0; x < area.width_px; ++x) store<kBytes>(first + x * kBytes, value);
  const auto line_bytes = static_cast<std::size_t>(area.width_px) * kBytes;
  for (int y = 1; y < area.height_px; ++y) {
    std::memcpy(pixel_at(canvas, area.x_px, area.y_px + y), first, line_bytes);
  }
}

// The eight pixels that each byte of a page line stands for, leftmost first.
using EightPixels = std::array<std::uint32_t, 8>;

std::array<EightPixels, 256> eight_pixels_of_bytes(PagePixels colours) {
  std::array<EightPixels, 256> table{};
  for (std::size_t eight = 0; eight < table.size(); ++eight) {
    for (int bit = 0; bit < 8; ++bit) {
      table[eight][static_cast<std::size_t>(7 - bit)] =
          ((eight >> bit) & 1U) != 0 ? colours.white : colours.black;
    }
  }
  return table;
}

// `inside` is the part of `page` on the canvas; the page's scale is that of all of it.
template <int kBytes>
void paint(const Raster& raster, PixelRect page, PixelRect inside, PagePixels colours,
           const PixelCanvas& canvas) {
  const int below_y = inside.y_px + inside.height_px;
  const int right_x = inside.x_px + inside.width_px;
  fill<kBytes>(canvas, {0, 0, canvas.width_px, inside.y_px}, colours.black);
  fill<kBytes>(canvas, {0, below_y, canvas.width_px, canvas.height_px - below_y}, colours.black);
  fill<kBytes>(canvas, {0, inside.y_px, inside.x_px, inside.height_px}, colours.black);
  fill<kBytes>(canvas, {right_x, inside.y_px, canvas.width_px - right_x, inside.height_px},
               colours.black);
  if (inside.width_px <= 0 || inside.height_px <= 0) return;

  const std::array<EightPixels, 256> eight_pixels = eight_pixels_of_bytes(colours);
  // A page shown whole at its own width in pixels of four bytes, the browser's canvas
  // (which the browser widens), is written straight from the table; every other one
  // through a line of the page's pixels, sampled under each canvas pixel's centre.
  const bool one_to_one =
      kBytes == sizeof(std::uint32_t) && page.width_px == kScreenWidthPx && inside == page;
  std::vector<std::size_t> source_x(one_to_one ? 0 : static_cast<std::size_t>(inside.width_px));
  for (std::size_t x = 0; x < source_x.size(); ++x) {
    source_x[x] = static_cast<std::size_t>(page_pixel_under_centre(
        inside.x_px - page.x_px + static_cast<int>(x), page.width_px, kScreenWidthPx));
  }
  std::array<std::uint32_t, kScreenWidthPx> line{};
  const auto line_bytes = static_cast<std::size_t>(inside.width_px) * kBytes;
  const std::uint8_t* previous = nullptr;
  int previous_source_y = -1;
  for (int y = 0; y < inside.height_px; ++y) {
    std::uint8_t* out = pixel_at(canvas, inside.x_px, inside.y_px + y);
    const int source_y = page_row_shown_at(inside.y_px - page.y_px + y, page.height_px);
    if (source_y == previous_source_y) {
      std::memcpy(out, previous, line_bytes);
      continue;
    }
    if (one_to_one) {
      for (const std::uint8_t eight : raster.row(source_y)) {
        std::memcpy(out, eight_pixels[eight].data(), sizeof(EightPixels));
        out += sizeof(EightPixels);
      }
      out -= line_bytes;
    } else {
      std::uint32_t* at = line.data();
      for (const std::uint8_t eight : raster.row(source_y)) {
        std::copy(eight_pixels[eight].begin(), eight_pixels[eight].end(), at);
        at += eight_pixels[eight].size();
      }
      for (std::size_t x = 0; x < source_x.size(); ++x) {
        store<kBytes>(out + x * kBytes, line[source_x[x]]);
      }
    }
    previous = out;
    previous_source_y = source_y;
  }
}

// `page` clipped to the canvas; empty when nothing of it is inside.
PixelRect clipped(PixelRect page, const PixelCanvas& canvas) {
  const int left = std::max(page.x_px, 0);
  const int top = std::max(page.y_px, 0);
  const int right = std::min(page.x_px + page.width_px, canvas.width_px);
  const int bottom = std::min(page.y_px + page.height_px, canvas.height_px);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace

void paint_page(const Raster& raster, PixelRect page, PagePixels colours,
                const PixelCanvas& canvas) {
  if (canvas.pixels == nullptr || canvas.width_px <= 0 || canvas.height_px <= 0) return;
  const PixelRect inside = clipped(page, canvas);
  switch (canvas.bytes_per_pixel) {
    case 1:
      paint<1>(raster, page, inside, colours, canvas);
      break;
    case 2:
      paint<2>(raster, page, inside, colours, canvas);
      break;
    case 3:
      paint<3>(raster, page, inside, colours, canvas);
      break;
    case 4:
      paint<4>(raster, page, inside, colours, canvas);
      break;
    default:
      break;
  }
}

}  // namespace zant::host
