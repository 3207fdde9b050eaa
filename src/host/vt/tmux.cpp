/*
 * Tells whether the terminal runs inside tmux, reads the line tmux prints about a pane, and wraps
 * bytes for tmux's passthrough. The functions keep no state; the line is split into words, and
 * each word must parse in full before a TmuxPane is made.
 */
#include "host/vt/tmux.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace zant::host {

namespace {

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

std::optional<int> number_of(std::string_view word) {
  int value = 0;
  // The whole word must be a number that fits an int; "12x" gives nothing.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// tmux 3.3 writes a flag option as 1 or 0; later ones may name a choice (on, all).
std::optional<bool> switch_of(std::string_view word) {
  if (word == "1" || word == "on" || word == "all") return true;
  if (word == "0" || word == "off") return false;
  return std::nullopt;
}

}  // namespace

Multiplexer multiplexer_of(const std::optional<std::string>& tmux_variable,
                           const std::optional<std::string>& terminal_type) {
  // An empty variable counts as unset, so the terminal type decides.
  if (tmux_variable && !tmux_variable->empty()) return Multiplexer::tmux;
  const std::string_view type = terminal_type ? std::string_view(*terminal_type) : "";
  if (type.starts_with("tmux") || type.starts_with("screen")) return Multiplexer::unknown;
  return Multiplexer::none;
}

std::optional<TmuxPane> read_tmux_pane(std::string_view line) {
  const std::vector<std::string_view> words = words_of(line);
  // One word for each field of kTmuxPaneFormat. A field that expands to nothing leaves five words,
  // and the line is refused rather than read with its values shifted.
  if (words.size() != 6) return std::nullopt;
  const auto passthrough = switch_of(words[0]);
  const auto pane_active = switch_of(words[1]);
  const auto window_active = switch_of(words[2]);
  const auto attached = number_of(words[3]);
  const auto left = number_of(words[4]);
  const auto top = number_of(words[5]);
  if (!passthrough || !pane_active || !window_active || !attached || !left || !top || *left < 0 ||
      *top < 0) {
    return std::nullopt;
  }
  // Replies count as reaching the pane only when pane and window are both active and at least one
  // client is attached.
  return TmuxPane{.passthrough = *passthrough,
                  .replies_reach_it = *pane_active && *window_active && *attached > 0,
                  .left_cells = *left,
                  .top_cells = *top};
}

std::string tmux_passthrough(std::string_view bytes) {
  std::string out = "\x1bPtmux;";
  out.reserve(bytes.size() + bytes.size() / 8 + 16);
  for (const char ch : bytes) {
    if (ch == '\x1b') out.push_back('\x1b');
    out.push_back(ch);
  }
  out += "\x1b\\";
  return out;
}

}  // namespace zant::host
