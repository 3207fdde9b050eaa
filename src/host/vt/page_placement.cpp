#include "host/vt/page_placement.hpp"

#include <algorithm>

namespace zant::host {

namespace {

PixelSize smaller(PixelSize a, PixelSize b) {
  return {std::min(a.width_px, b.width_px), std::min(a.height_px, b.height_px)};
}

// The largest page for `room`, centred in `text` (whose top-left is the room's) or, with
// `lowest_bottom_px`, no lower than that.
std::optional<GraphicsFit> centred_fit(PixelSize room, PixelSize text, PixelShape shape,
                                       std::optional<int> lowest_bottom_px = std::nullopt) {
  std::optional<GraphicsFit> fit = fit_page_graphics(room, shape);
  if (!fit) return std::nullopt;
  fit->image.x_px = (text.width_px - fit->image.width_px) / 2;
  fit->image.y_px = (text.height_px - fit->image.height_px) / 2;
  if (lowest_bottom_px) {
    fit->image.y_px = std::min(fit->image.y_px, *lowest_bottom_px - fit->image.height_px);
  }
  return fit;
}

// Drawn from the cell that holds the fit's top-left, the rest of the offset in the image.
PagePlacement from_cell(const GraphicsFit& fit, PixelSize cell, CellOffset origin) {
  PagePlacement placement{.fit = fit,
                          .cell = {origin.rows + fit.image.y_px / cell.height_px,
                                   origin.columns + fit.image.x_px / cell.width_px},
                          .encoded = fit};
  placement.encoded.image.x_px = fit.image.x_px % cell.width_px;
  placement.encoded.image.y_px = fit.image.y_px % cell.height_px;
  return placement;
}

// Drawn from the screen's top-left, the whole offset (the pane's place too) in the image.
PagePlacement from_screen_top_left(const GraphicsFit& fit, PixelSize origin_px) {
  PagePlacement placement{.fit = fit, .from_screen_top_left = true, .cell = {}, .encoded = fit};
  placement.encoded.image.x_px += origin_px.width_px;
  placement.encoded.image.y_px += origin_px.height_px;
  return placement;
}

bool fits_in(const PixelRect& image, PixelSize bound) {
  return image.x_px + image.width_px <= bound.width_px &&
         image.y_px + image.height_px <= bound.height_px;
}

// A sixel image is drawn in bands of six pixel rows, counted from its top.
constexpr int kSixelBandPx = 6;

// How low an image drawn from the screen's top-left may end, counted from the screen's
// top, and still be drawn whole: xterm draws no band that starts in the last text row,
// which begins `last_row_top_px` down.
int lowest_whole_bottom_px(int last_row_top_px) {
  if (last_row_top_px <= 0) return 0;
  return ((last_row_top_px - 1) / kSixelBandPx + 1) * kSixelBandPx;
}

// The fit drawn from the screen's top-left, moved up where its last band would start in
// the last text row (never above the text area); nothing when it cannot be drawn whole
// there or reaches past the bound.
std::optional<PagePlacement> whole_from_top_left(GraphicsFit fit, PixelSize origin_px,
                                                 int lowest_bottom_px, PixelSize bound) {
  const int highest_top_px = lowest_bottom_px - fit.image.height_px - origin_px.height_px;
  if (highest_top_px < 0) return std::nullopt;
  fit.image.y_px = std::min(fit.image.y_px, highest_top_px);
  PixelRect whole = fit.image;
  whole.x_px += origin_px.width_px;
  whole.y_px += origin_px.height_px;
  if (!fits_in(whole, bound)) return std::nullopt;
  return from_screen_top_left(fit, origin_px);
}

std::optional<PagePlacement> place_sixel(PixelSize text, PixelSize cell, PixelSize bound,
                                         PixelShape shape, const WindowSize& window,
                                         CellOffset origin) {
  const PixelSize origin_px{origin.columns * cell.width_px, origin.rows * cell.height_px};
  const int above_last_row_px = (window.rows - 1) * cell.height_px;
  const int lowest_bottom_px = lowest_whole_bottom_px(origin_px.height_px + above_last_row_px);
  if (const auto fit = centred_fit(smaller(text, bound), text, shape)) {
    // From its own cell, the image carries no more than the rest of a cell undrawn:
    // terminals (xterm among them) are slow to draw a large area of undrawn pixels, such
    // as the whole offset of a centred page. That needs the last row clear.
    const PagePlacement from_its_cell = from_cell(*fit, cell, origin);
    if (fit->image.y_px + fit->image.height_px <= above_last_row_px &&
        fits_in(from_its_cell.encoded.image, bound)) {
      return from_its_cell;
    }
    if (const auto whole = whole_from_top_left(*fit, origin_px, lowest_bottom_px, bound)) {
      return whole;
    }
  }
  // Too far from the top-left for the terminal's largest image: from the image's own
  // cell, at a size that leaves room for the rest of a cell, clear of the last row.
  const PixelSize room{std::min(text.width_px, bound.width_px - cell.width_px + 1),
                       std::min(above_last_row_px, bound.height_px - cell.height_px + 1)};
  if (const auto fit = centred_fit(room, text, shape, above_last_row_px)) {
    return from_cell(*fit, cell, origin);
  }
  // Not even that: the largest page that the top-left's image holds, centred in it.
  const PixelSize corner{bound.width_px - origin_px.width_px,
                         std::min(bound.height_px, lowest_bottom_px) - origin_px.height_px};
  const PixelSize room_at_corner = smaller(text, corner);
  if (const auto fit = centred_fit(room_at_corner, room_at_corner, shape)) {
    return whole_from_top_left(*fit, origin_px, lowest_bottom_px, bound);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PagePlacement> place_page(PixelProtocol protocol, const WindowSize& window,
                                        PixelSize cell, const TerminalReplies& replies,
                                        PixelShape shape, CellOffset origin) {
  if (cell.width_px <= 0 || cell.height_px <= 0) return std::nullopt;
  const PixelSize text = text_area_of(window, cell);
  if (protocol == PixelProtocol::kitty) {
    // kitty's image keeps the cursor where it is (C=1), so it never scrolls.
    const auto fit = centred_fit(text, text, shape);
    if (!fit) return std::nullopt;
    return from_cell(*fit, cell, origin);
  }
  // Without a reply, the largest image is taken to be the whole screen.
  const PixelSize bound = replies.sixel_area
                              ? *replies.sixel_area
                              : PixelSize{origin.columns * cell.width_px + text.width_px,
                                          origin.rows * cell.height_px + text.height_px};
  return place_sixel(text, cell, bound, shape, window, origin);
}

}  // namespace zant::host
