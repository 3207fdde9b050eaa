// How a terminal is to show the page: as pixels (sixel or kitty's graphics) or as
// character cells, and how large its text area is in pixels. Decided from the setting,
// from what the terminal runs inside of (tmux), from its answers to the graphics question
// and from the size it reports; the caller asks, reads and measures.
//
// The question goes out as graphics_question() and its answers are read by
// TerminalReplyReader. `auto` then chooses kitty's graphics when its query was answered
// OK, else sixel when DA1 lists it (4), else the cells; a forced sixel or kitty is taken
// as it is.
//
// The text area in pixels comes from the window size the terminal reports (TIOCGWINSZ)
// where it has pixels, else from the answer to CSI 14 t. Either is cut to whole cells:
// xterm counts its inner border in the size it reports, and the image must stay inside
// the cells. The cell size found is what a resize is measured with, so that the new rows
// and columns give the new area also where only the answer had pixels. A sixel image is
// further bounded by the largest one the terminal draws (XTSMGRAPHICS, read maximum;
// xterm's is 1000 x 1000 unless configured), beyond which it would be cut off.
//
// Inside tmux the image reaches the outer terminal only through tmux's passthrough,
// which the pane's allow-passthrough option lets through; every sequence for the outer
// terminal then goes wrapped in tmux_passthrough(), and the outer terminal's answers come
// back to the pane that is active in the client's window. A terminal type of tmux or
// screen without $TMUX is a multiplexer that cannot be asked (another machine's, or GNU
// screen).
//
// Implements [x] the question's bytes [x] the choice of pixels or cells [x] the text area
// [x] tmux: detection, its pane report, passthrough (pure) [ ] asking, drawing
// Pairs with TerminalReplyReader, fit_page_graphics and the terminal display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/graphics_fit.hpp"
#include "host/common/options.hpp"
#include "host/common/page_geometry.hpp"
#include "host/common/terminal_replies.hpp"

namespace zant::host {

enum class PixelProtocol : std::uint8_t { sixel, kitty };

// kitty's graphics query, XTSMGRAPHICS for the largest sixel image (CSI ? 2 ; 4 ; 0 S),
// the text area in pixels (CSI 14 t), the background colour (OSC 11) and Primary Device
// Attributes (CSI c) last, whose answer ends the question.
std::string graphics_question();

// How the page is to be shown: nothing for the cells.
std::optional<PixelProtocol> choose_pixel_protocol(GraphicsChoice choice,
                                                   const TerminalAnswers& answers);

// The terminal's size as TIOCGWINSZ reports it; pixels are 0 where it does not know them.
struct WindowSize {
  int rows = 0;
  int columns = 0;
  int width_px = 0;
  int height_px = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size of one cell: from the window's pixels where it has them, else from the answered
// text area (in the cells the window has now). Nothing when neither says, or when a cell
// would be less than a pixel.
std::optional<PixelSize> cell_size_of(const WindowSize& window,
                                      const std::optional<PixelSize>& answered_text_area);

// The text area in whole cells of `cell`.
PixelSize text_area_of(const WindowSize& window, PixelSize cell);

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
  // with the rest of the offset, less than a cell, in `image`.
  bool from_screen_top_left = false;
  CellOffset cell;    // from the screen's top-left, the pane's place included
  GraphicsFit image;  // what is encoded: the fit with the offset from where it goes
  friend bool operator==(const PagePlacement&, const PagePlacement&) = default;
};

// The page in a text area of `window`'s cells of `cell` pixels, whose top-left cell is
// `origin` (a tmux pane's place; 0, 0 otherwise); nothing when it does not fit, and
// the cells are to show it. The image is centred in the text area at the largest size
// the rule of fit_page_graphics allows. kitty's goes from its cell. A sixel image is
// bounded by the largest the terminal answered it draws, and goes from its cell where
// it ends above the last row (the cursor goes below a sixel image and would scroll it
// there), else from the screen's top-left, its whole offset inside it, where that stays
// inside the bound; else, smaller or off centre, from its cell above the last row; else
// in the top-left corner that the bound holds.
std::optional<PagePlacement> place_page(PixelProtocol protocol, const WindowSize& window,
                                        PixelSize cell, const TerminalAnswers& answers,
                                        PixelShape shape, CellOffset origin = {});

// What the terminal runs inside of.
enum class Multiplexer : std::uint8_t {
  none,
  tmux,     // a tmux on this machine ($TMUX), which can be asked about its pane
  unknown,  // TERM says tmux or screen, but there is no tmux here to ask
};

Multiplexer multiplexer_of(const std::optional<std::string>& tmux_variable,
                           const std::optional<std::string>& terminal_type);

// What `tmux display-message -p -t <pane> <kTmuxPaneFormat>` says of the pane.
inline constexpr std::string_view kTmuxPaneFormat =
    "#{allow-passthrough} #{pane_active} #{window_active} #{session_attached} #{pane_left} "
    "#{pane_top}";

struct TmuxPane {
  bool passthrough = false;       // allow-passthrough is on for it
  bool answers_reach_it = false;  // active in its window, which is active, attached
  int left_cells = 0;             // its place in the outer terminal
  int top_cells = 0;
  friend bool operator==(const TmuxPane&, const TmuxPane&) = default;
};

// Reads tmux's line; nothing when it is not that line.
std::optional<TmuxPane> read_tmux_pane(std::string_view line);

// `bytes` as one passthrough sequence for tmux to hand on to the outer terminal:
// ESC P tmux ; <bytes, every ESC doubled> ESC \.
std::string tmux_passthrough(std::string_view bytes);

}  // namespace zant::host
