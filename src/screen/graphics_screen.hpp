// The GraphicsScreen: the 640 x 200 two-colour raster with its 80 x 25 text grid and
// text cursor, and the DrawingState that line drawing works with.
#pragma once

#include <cstdint>

#include "pc/raster.hpp"
#include "pc/types.hpp"
#include "pc/video_mode.hpp"

namespace zant {

struct PixelPoint {
  Integer x = 0;
  Integer y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The clip rectangle of line drawing, all four bounds inclusive.
struct GraphicsViewport {
  Integer x_min = 0;
  Integer x_max = kScreenWidthPx - 1;
  Integer y_min = 0;
  Integer y_max = kScreenHeightPx - 1;
  friend bool operator==(const GraphicsViewport&, const GraphicsViewport&) = default;
};

constexpr PixelPoint viewport_centre(const GraphicsViewport& v) {
  return PixelPoint{static_cast<Integer>(v.x_min + (v.x_max - v.x_min + 1) / 2),
                    static_cast<Integer>(v.y_min + (v.y_max - v.y_min + 1) / 2)};
}

struct DrawingState {
  GraphicsViewport graphics_viewport{};
  PixelPoint graphics_cursor = viewport_centre(GraphicsViewport{});
};

inline constexpr int kTextViewportTop = 1;
inline constexpr int kTextViewportBottom = 24;

struct GraphicsScreen {
  // The video mode the screen is in: the start-up mode, or the two-colour graphics
  // mode once the program has entered it.
  VideoMode video_mode = VideoMode::colour_text_80x25;
  Raster raster{};
  TextPosition cursor{};
  // The column of the next character on a redirected standard output, 1 to 81.
  int output_column = 1;
};

// Whether the screen is in the 640 x 200 two-colour graphics mode.
constexpr bool in_graphics_mode(const GraphicsScreen& screen) {
  return screen.video_mode == VideoMode::graphics_640x200;
}

// Sets one pixel (x 0 to 639, y 0 to 199) to colour 0 or 1.
inline void set_pixel(GraphicsScreen& screen, int x_px, int y_px, int colour) {
  screen.raster.set_pixel(x_px, y_px, colour);
}
// Reads one pixel; 0 or 1.
inline int pixel_at(const GraphicsScreen& screen, int x_px, int y_px) {
  return screen.raster.pixel(x_px, y_px);
}
// Sets the pixels x_first to x_last (inclusive, x_first <= x_last, both on screen) of
// one pixel line to a colour.
inline void fill_pixel_run(GraphicsScreen& screen, int y_px, int x_first_px, int x_last_px,
                           int colour) {
  screen.raster.fill_pixel_run(y_px, x_first_px, x_last_px, colour);
}

}  // namespace zant
