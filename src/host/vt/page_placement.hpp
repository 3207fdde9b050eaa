// Where the page goes in a terminal's text area, and how it is sent there. A sixel image
// is bounded by the largest one the terminal draws (XTSMGRAPHICS, read maximum; xterm's
// is 1000 x 1000 unless configured), beyond which it would be cut off.
//
// Implements [x] the placement of a sixel or kitty image (pure)
#pragma once

#include <optional>

#include "host/page/graphics_fit.hpp"
#include "host/page/page_geometry.hpp"
#include "host/vt/graphics_query.hpp"
#include "host/vt/terminal_replies.hpp"
#include "host/vt/text_area.hpp"

namespace zant::host {

// A place counted in cells from the screen's top-left.
struct CellOffset {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const CellOffset&, const CellOffset&) = default;
};

// Where the page goes in the text area and how it is sent there.
struct PagePlacement {
  GraphicsFit fit;  // the image, and its offset from the text area's top-left
  // Sixel only: the image goes to the screen's top-left with the offset carried inside it
  // as undrawn pixels (DECSDM set, SixelOrigin::area): nothing moves or scrolls, but
  // terminals are slow to draw undrawn pixels. Otherwise it goes from the cell below,
  // with the rest of the offset, less than a cell, in `encoded`.
  bool from_screen_top_left = false;
  CellOffset cell;      // from the screen's top-left, the pane's place included
  GraphicsFit encoded;  // what is encoded: the fit with the offset from where it goes
  friend bool operator==(const PagePlacement&, const PagePlacement&) = default;
};

// The page in a text area of `window`'s cells of `cell` pixels, whose top-left cell is
// `origin` (a tmux pane's place; 0, 0 otherwise); nothing when it does not fit, and
// the cells are to show it. The image is centred in the text area at the largest size
// the rule of fit_page_graphics allows. kitty's goes from its cell. A sixel image is
// bounded by the largest the terminal said it draws, and goes from its cell where
// it ends above the last row (the cursor goes below a sixel image and would scroll it
// there), else from the screen's top-left, its whole offset inside it, where that stays
// inside the bound; else, smaller or off centre, from its cell above the last row; else
// in the top-left corner that the bound holds.
std::optional<PagePlacement> place_page(PixelProtocol protocol, const WindowSize& window,
                                        PixelSize cell, const TerminalReplies& replies,
                                        PixelShape shape, CellOffset origin = {});

}  // namespace zant::host
