// How large a terminal's text area is in pixels.
//
// The text area in pixels comes from the window size the terminal reports (TIOCGWINSZ)
// where it has pixels, else from the reply to CSI 14 t. Either is cut to whole cells:
// xterm counts its inner border in the size it reports, and the image must stay inside
// the cells. The cell size found is what a resize is measured with, so that the new rows
// and columns give the new area also where only the reply had pixels.
//
// Implements [x] the cell size [x] the text area (pure)
#pragma once

#include <optional>

#include "host/page/page_geometry.hpp"

namespace zant::host {

// The terminal's size as TIOCGWINSZ reports it; pixels are 0 where it does not know them.
struct WindowSize {
  int rows = 0;
  int columns = 0;
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size of one cell: from the window's pixels where it has them, else from the reported
// text area (in the cells the window has now). Nothing when neither says, or when a cell
// would be less than a pixel.
std::optional<PixelSize> cell_size_of(const WindowSize& window,
                                      const std::optional<PixelSize>& reported_text_area);

// The text area in whole cells of `cell`.
PixelSize text_area_of(const WindowSize& window, PixelSize cell);

}  // namespace zant::host
