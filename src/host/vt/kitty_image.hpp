// The escape sequences of kitty's graphics protocol that show the page as pixels, take
// it away again, and ask whether the terminal draws them at all.
//
// The page goes as a PNG (format 100) of the fit's size, two colours, base64 in APC
// chunks "ESC _ G keys ; payload ESC \" of at most 4096 payload bytes, "m=1" on every
// chunk but the last. The first chunk transmits and places at once (a=T) with a fixed
// image id and placement id, so that the next page sent with the same ids replaces the
// image and its placement instead of stacking a second one; q=2 keeps the terminal from
// replying (a reply would arrive among the keys); C=1 leaves the cursor where it was,
// so that an image reaching the last line does not scroll the screen. The image is
// placed at the cursor's cell, moved right and down inside that cell by the placement's
// pixel offsets (each less than a cell); the caller moves the cursor there first.
//
// Implements [x] page -> kitty graphics bytes (pure) [x] delete [x] the support query
// [ ] writing them to a terminal   Pairs with fit_page_graphics and TerminalInputDecoder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/page/graphics_fit.hpp"
#include "pc/raster.hpp"

namespace zant::host {

// The ids the page's image and placement go by; any fixed pair would do.
inline constexpr std::uint32_t kKittyPageImageId = 2009;
inline constexpr std::uint32_t kKittyPagePlacementId = 1;
// The most payload bytes one chunk carries.
inline constexpr std::size_t kKittyChunkBytes = 4096;

struct KittyPlacement {
  std::uint32_t image_id = kKittyPageImageId;
  std::uint32_t placement_id = kKittyPagePlacementId;
  int cell_x_offset_px = 0;  // X=: right of the cursor cell's left edge
  int cell_y_offset_px = 0;  // Y=: below the cursor cell's top edge
};

// Transmits the page, scaled as `fit` says, and places it. Empty when the PNG cannot be
// made (the compressor failed).
std::string kitty_show_page(const Raster& page, const GraphicsFit& fit,
                            const KittyPlacement& placement = {});

// `payload` (base64) in chunks of at most kKittyChunkBytes: the first carries `keys`,
// the others "m" and "q=2" only; "m=1" on every chunk but the last, which has "m=0"
// (none when there is one chunk).
std::string kitty_chunks(std::string_view keys, std::string_view payload);

// Deletes the image with `image_id`, its placements and its data.
std::string kitty_delete_image(std::uint32_t image_id = kKittyPageImageId);

// The standard query "can you draw images?": a one-pixel RGB image sent directly,
// queried (a=q) and never stored. A terminal that can replies
// "ESC _ G i=<image_id> ; OK ESC \"; one that cannot stays silent.
std::string kitty_support_query(std::uint32_t image_id = kKittyPageImageId);

// The page scaled as `fit` says, as packed rows of fit.image.width_px / 8 bytes, eight
// pixels a byte, the leftmost in bit 7, 1 white: what the PNG holds.
std::vector<std::uint8_t> scaled_page_rows(const Raster& page, const GraphicsFit& fit);

}  // namespace zant::host
