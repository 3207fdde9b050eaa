#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/vt/graphics_query.hpp"
#include "support/host/terminal_reply_samples.hpp"

namespace zant::host {
namespace {

// The terminals' sample replies.
using namespace testing;  // NOLINT: the samples, by their names

struct ChoiceCase {
  GraphicsChoice choice;
  std::string replies;
  std::optional<PixelProtocol> expected;
  const char* what;
};

// A wrong choice takes sixel where kitty's graphics are there, takes a refused kitty
// query for support, shows pixels where DA1 lists no sixel, or heeds the replies where
// the setting forces a choice.
TEST(TerminalGraphics, ChoosesKittyThenSixelThenCellsUnlessForced) {
  const ChoiceCase cases[] = {
      {GraphicsChoice::automatic, kXtermVt340, PixelProtocol::sixel, "xterm -ti vt340"},
      {GraphicsChoice::automatic, kXtermVt420, std::nullopt, "xterm as a VT420"},
      {GraphicsChoice::automatic, kKitty, PixelProtocol::kitty, "kitty"},
      {GraphicsChoice::automatic, kMlterm, PixelProtocol::sixel, "mlterm"},
      {GraphicsChoice::automatic, kTmuxItself, std::nullopt, "tmux replying itself"},
      {GraphicsChoice::automatic, kWezTerm, PixelProtocol::kitty, "both: kitty's wins"},
      {GraphicsChoice::automatic, kKittyRefusing, std::nullopt, "kitty's query refused"},
      {GraphicsChoice::automatic, "", std::nullopt, "no reply at all"},
      {GraphicsChoice::sixel, "", PixelProtocol::sixel, "forced sixel, no reply"},
      {GraphicsChoice::sixel, kKitty, PixelProtocol::sixel, "forced sixel in kitty"},
      {GraphicsChoice::kitty, kXtermVt340, PixelProtocol::kitty, "forced kitty in xterm"},
      {GraphicsChoice::cells, kKitty, std::nullopt, "forced cells in kitty"},
      {GraphicsChoice::cells, kXtermVt340, std::nullopt, "forced cells in xterm"},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(choose_pixel_protocol(c.choice, replies_of(c.replies)), c.expected) << c.what;
  }
}

// DA1 goes last: every terminal replies to it, after the others, so that its reply can end
// the query. XTSMGRAPHICS is not in it: kitty logs it as an error.
TEST(TerminalGraphics, TheQueryEndsWithPrimaryDeviceAttributes) {
  const std::string query = graphics_query();
  EXPECT_TRUE(query.ends_with("\x1b[c"));
  EXPECT_EQ(query.find("\x1b[c"), query.size() - 3);
  EXPECT_EQ(query.find('S'), std::string::npos);
}

struct FollowUpCase {
  std::string replies;
  bool asks_sixel_area;
  const char* what;
};

// The sixel area is asked only of a terminal that is to draw sixel and has not said how
// large. A wrong follow-up asks kitty, tmux or a VT420 what they cannot reply to, or leaves
// xterm's largest image unknown.
TEST(TerminalGraphics, AsksTheSixelAreaOnlyOfSixelTerminals) {
  const FollowUpCase cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", true, "xterm -ti vt340"},
      {"\x1b[4;456;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c", true, "mlterm"},
      {"\x1b_Gi=31;OK\x1b\\\x1b[4;396;639t\x1b[?62;c", false, "kitty"},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c", false, "WezTerm: kitty's graphics win"},
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, "xterm as a VT420"},
      {"\x1b[?1;2c", false, "tmux"},
      {"\x1b[?4;6c", false, "class 4, no sixel"},
      {"\x1b[?2;0;693;462S\x1b[?62;4;22c", false, "the area already reported"},
      {"", false, "no reply at all"},
  };
  for (const FollowUpCase& c : cases) {
    const auto follow_up = sixel_area_query(replies_of(c.replies));
    EXPECT_EQ(follow_up.has_value(), c.asks_sixel_area) << c.what;
    if (follow_up) {
      EXPECT_EQ(*follow_up, "\x1b[?2;4;0S\x1b[c") << c.what;
    }
  }
}

struct AtOnceCase {
  std::optional<std::string> terminal_type;
  bool through_tmux;
  bool at_once;
  const char* what;
};

// One query asks everything, the largest sixel image too, wherever the terminal's type
// does not name one that logs what it cannot answer, so that a sixel terminal needs one
// round trip; DA1 still ends it. A wrong choice asks kitty or Ghostty XTSMGRAPHICS (each
// logs an error on every run), or asks xterm twice.
TEST(TerminalGraphics, AsksTheSixelAreaAtOnceWhereTheTerminalMayBeAskedIt) {
  const AtOnceCase cases[] = {
      {"xterm", false, true, "xterm"},
      {"xterm-256color", false, true, "xterm-256color"},
      {"mlterm", false, true, "mlterm"},
      {"foot", false, true, "foot"},
      {std::nullopt, false, true, "no TERM (forced)"},
      {"xterm-kitty", false, false, "kitty"},
      {"xterm-ghostty", false, false, "Ghostty"},
      {"xterm", true, false, "through tmux, the outer terminal unknown"},
  };
  for (const AtOnceCase& c : cases) {
    EXPECT_EQ(asks_sixel_area_at_once(c.terminal_type, c.through_tmux), c.at_once) << c.what;
  }
  const std::string query = graphics_query(true);
  EXPECT_EQ(query, graphics_query().substr(0, graphics_query().size() - 3) + "\x1b[?2;4;0S\x1b[c");
}

}  // namespace
}  // namespace zant::host
