#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/vt/tmux.hpp"

namespace zant::host {
namespace {

struct MultiplexerCase {
  std::optional<std::string> tmux;
  std::optional<std::string> term;
  Multiplexer expected;
};

TEST(TerminalGraphics, TellsTmuxFromATerminalTypeThatOnlySaysSo) {
  const MultiplexerCase cases[] = {
      {"/tmp/tmux-1000/default,4242,0", "tmux-256color", Multiplexer::tmux},
      {"/tmp/tmux-1000/default,4242,0", "xterm-256color", Multiplexer::tmux},
      {std::nullopt, "tmux-256color", Multiplexer::unknown},
      {std::nullopt, "screen.xterm-256color", Multiplexer::unknown},
      {"", "screen", Multiplexer::unknown},
      {std::nullopt, "xterm-kitty", Multiplexer::none},
      {std::nullopt, std::nullopt, Multiplexer::none},
  };
  for (const MultiplexerCase& c : cases) {
    EXPECT_EQ(multiplexer_of(c.tmux, c.term), c.expected) << c.term.value_or("(no TERM)");
  }
}

struct PaneCase {
  std::string line;
  std::optional<TmuxPane> expected;
};

// tmux 3.3 writes flags as 1 and 0; a pane whose replies would go to another pane (not
// active, its window not active, no client) is told apart; anything else is no reply.
TEST(TerminalGraphics, ReadsWhatTmuxSaysOfThePane) {
  const PaneCase cases[] = {
      {"1 1 1 1 0 0\n", TmuxPane{true, true, 0, 0}},
      {"0 1 1 1 0 0\n", TmuxPane{false, true, 0, 0}},
      {"1 0 1 1 81 0\n", TmuxPane{true, false, 81, 0}},
      {"1 1 0 1 0 12\n", TmuxPane{true, false, 0, 12}},
      {"1 1 1 0 0 0\n", TmuxPane{true, false, 0, 0}},
      {"on 1 1 2 3 4", TmuxPane{true, true, 3, 4}},
      {"all 1 1 1 0 0", TmuxPane{true, true, 0, 0}},
      {" 1 1 1 0 0\n", std::nullopt},
      {"1 1 1 1 0\n", std::nullopt},
      {"1 1 1 1 0 0 0\n", std::nullopt},
      {"yes 1 1 1 0 0\n", std::nullopt},
      {"1 1 1 1 -1 0\n", std::nullopt},
      {"no server running on /tmp/tmux-0/default\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const PaneCase& c : cases) {
    EXPECT_EQ(read_tmux_pane(c.line), c.expected) << c.line;
  }
}

// Every ESC inside is doubled, so that tmux sees the inner sequences' ends as data and
// only the last ESC \ as the end of the passthrough.
TEST(TerminalGraphics, WrapsSequencesForTmuxsPassthrough) {
  EXPECT_EQ(tmux_passthrough("\x1b[?80h\x1bPq#0\x1b\\"),
            "\x1bPtmux;\x1b\x1b[?80h\x1b\x1bPq#0\x1b\x1b\\\x1b\\");
  EXPECT_EQ(tmux_passthrough(""), "\x1bPtmux;\x1b\\");
}

}  // namespace
}  // namespace zant::host
