/*
 * Scales the page by the largest whole number that fits, squeezes only its height when even scale
 * 1 is too tall, then centres it.
 */
#include "host/page/graphics_fit.hpp"

#include <algorithm>

namespace zant::host {

std::optional<GraphicsFit> fit_page_graphics(PixelSize area, PixelShape shape) {
  if (area.width_px < kScreenWidthPx || area.height_px < kScreenHeightPx) return std::nullopt;
  const PixelSize room{std::min(area.width_px, kLargestImage.width_px),
                       std::min(area.height_px, kLargestImage.height_px)};
  const PixelSize unit = unit_page_size(shape);
  // Division rounds down: 1920 x 1080 at 4:3 gives min(3, 2) = 2, so 1280 x 960 at offset 320, 60.
  const int scale = std::min(room.width_px / unit.width_px, room.height_px / unit.height_px);
  GraphicsFit fit;
  if (scale >= 1) {
    fit.scale = scale;
    fit.image.width_px = unit.width_px * scale;
    fit.image.height_px = unit.height_px * scale;
  } else {
    // Only at 4:3 can the area be wide and high enough for 640 x 200 but not 640 x 480.
    fit.scale = 1;
    fit.image.width_px = kScreenWidthPx;
    fit.image.height_px = room.height_px;
  }
  // Uses the whole area, not the capped room, so an image limited by kLargestImage stays centred.
  fit.image.x_px = (area.width_px - fit.image.width_px) / 2;
  fit.image.y_px = (area.height_px - fit.image.height_px) / 2;
  return fit;
}

}  // namespace zant::host
