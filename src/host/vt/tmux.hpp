// tmux, as a terminal runs inside it.
//
// Inside tmux the image reaches the outer terminal only through tmux's passthrough,
// which the pane's allow-passthrough option lets through; every sequence for the outer
// terminal then goes wrapped in tmux_passthrough(), and the outer terminal's replies come
// back to the pane that is active in the client's window. A terminal type of tmux or
// screen without $TMUX is a multiplexer that cannot be asked (another machine's, or GNU
// screen).
//
// Implements [x] detection [x] its pane report [x] passthrough (pure) [ ] asking tmux
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zant::host {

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
  bool replies_reach_it = false;  // active in its window, which is active, attached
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
