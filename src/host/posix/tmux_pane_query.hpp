// Asks the tmux that the program runs in about the program's pane: whether
// allow-passthrough lets images through to the outer terminal, whether the outer
// terminal's answers reach the pane, and where the pane is.
//
// It runs `tmux display-message -p -t $TMUX_PANE <format>`, found on the PATH, with
// /dev/null as its input, its errors dropped and its output read through a pipe, and
// waits for it no longer than the bound, after which it is killed.
//
// Implements [x] the question to tmux [ ] reading its line (read_tmux_pane)
// Pairs with the terminal display's graphics.
#pragma once

#include <optional>
#include <string>

#include "host/common/terminal_graphics.hpp"

namespace zant::host {

inline constexpr int kTmuxQueryBoundMs = 1000;

// Nothing when tmux cannot be run, does not answer in time or says something else.
std::optional<TmuxPane> ask_tmux_about_pane(const std::optional<std::string>& pane_id,
                                            int bound_ms = kTmuxQueryBoundMs);

}  // namespace zant::host
