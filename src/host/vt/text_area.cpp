/*
 * Works out a cell's size from the window's pixels, or from the reported text area, and multiplies
 * it back into an area of whole cells.
 */
#include "host/vt/text_area.hpp"

#include <algorithm>

namespace zant::host {

std::optional<PixelSize> cell_size_of(const WindowSize& window,
                                      const std::optional<PixelSize>& reported_text_area) {
  if (window.rows <= 0 || window.columns <= 0) return std::nullopt;
  PixelSize pixels{window.width_px, window.height_px};
  if ((pixels.width_px <= 0 || pixels.height_px <= 0) && reported_text_area) {
    pixels = *reported_text_area;
  }
  // Division rounds down: 805 pixels over 80 columns give 10 each, and text_area_of() then returns
  // 800.
  const PixelSize cell{pixels.width_px / window.columns, pixels.height_px / window.rows};
  if (cell.width_px <= 0 || cell.height_px <= 0) return std::nullopt;
  return cell;
}

PixelSize text_area_of(const WindowSize& window, PixelSize cell) {
  return {std::max(window.columns, 0) * cell.width_px, std::max(window.rows, 0) * cell.height_px};
}

}  // namespace zant::host
