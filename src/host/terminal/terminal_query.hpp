// Asks the terminal the display's graphics query, through the terminal's reader,
// bounded in time.
//
// The query is written, then the reader reads the terminal until the reply to DA1
// (the query's last part, which every terminal replies to) ends it or the bound passes;
// the keys typed meanwhile are kept for the keyboard, and what the terminal still
// replies after the bound is passed over (see TerminalReader).
//
// Implements [x] asking the query [x] its time bound   Pairs with TerminalReader.
#pragma once

#include "host/terminal/terminal_reader.hpp"

namespace zant::host {

// Long enough for a terminal at the far end of a slow network link, short enough to be a
// pause rather than a hang where nothing replies.
inline constexpr int kQueryBoundMs = 1000;

// The display's graphics query (graphics_query()), the sixel area in it when
// `sixel_area_at_once` (see asks_sixel_area_at_once()); else, where its replies call for
// it, the sixel area's in a second (sixel_area_query()), both within the one bound;
// through tmux's passthrough when `through_tmux`. The replies of both, together.
QueryOutcome ask_graphics_query(TerminalReader& reader, bool through_tmux,
                                int bound_ms = kQueryBoundMs, bool sixel_area_at_once = false);

}  // namespace zant::host
