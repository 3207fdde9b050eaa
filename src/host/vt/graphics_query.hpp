// The graphics query and the choice it informs: whether a terminal is to show the page
// as pixels (sixel or kitty's graphics) or as character cells.
//
// The query goes out as graphics_query() and its replies are read by
// TerminalInputDecoder. The largest sixel image (XTSMGRAPHICS) is asked in the same query
// where the terminal may be asked it before its DA1 says it draws sixel
// (asks_sixel_area_at_once()); else a terminal whose DA1 lists sixel is asked it in a
// second query (sixel_area_query()), so that no terminal is asked what it cannot reply
// to (kitty logs XTSMGRAPHICS as an error). `auto` then chooses kitty's graphics when its
// query was replied to with OK, else sixel when DA1 lists it (4), else the cells; a forced
// sixel or kitty is taken as it is.
//
// Implements [x] the query's bytes [x] the choice of pixels or cells (pure)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/vt/terminal_replies.hpp"

namespace zant::host {

// ZANT_GRAPHICS: how a terminal shows the page.
enum class GraphicsChoice : std::uint8_t { automatic, sixel, kitty, cells };

enum class PixelProtocol : std::uint8_t { sixel, kitty };

// Whether the largest sixel image may be asked in the first query, before DA1 says that
// the terminal draws sixel: in every terminal but those that TERM names as kitty or
// Ghostty, which draw kitty's graphics and log each sequence they do not know as an
// error, and not through tmux, which does not say what its outer terminal is.
bool asks_sixel_area_at_once(const std::optional<std::string>& terminal_type, bool through_tmux);

// kitty's graphics query, the text area in pixels (CSI 14 t), the background colour
// (OSC 11), with `sixel_area` the largest sixel image (CSI ? 2 ; 4 ; 0 S), and Primary
// Device Attributes (CSI c) last, whose reply ends the query.
std::string graphics_query(bool sixel_area = false);
// What to ask after the replies to graphics_query(): XTSMGRAPHICS for the largest sixel
// image (CSI ? 2 ; 4 ; 0 S) and DA1 again to end it, where the page is to be sixel (DA1
// lists it, kitty's graphics did not reply OK) and the size is not known yet; nothing
// otherwise.
std::optional<std::string> sixel_area_query(const TerminalReplies& replies);

// How the page is to be shown: nothing for the cells.
std::optional<PixelProtocol> choose_pixel_protocol(GraphicsChoice choice,
                                                   const TerminalReplies& replies);

}  // namespace zant::host
