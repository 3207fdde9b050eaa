#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/vt/graphics_query.hpp"
#include "host/vt/page_placement.hpp"
#include "host/vt/text_area.hpp"
#include "host/vt/tmux.hpp"

namespace zant::host {

// Readable failures.
void PrintTo(const PagePlacement& placement, std::ostream* out) {
  const PixelRect& fit = placement.fit.image;
  const PixelRect& image = placement.encoded.image;
  *out << fit.width_px << "x" << fit.height_px << " at (" << fit.x_px << ", " << fit.y_px
       << "), scale " << placement.fit.scale << "; "
       << (placement.from_screen_top_left ? "from the top-left" : "from cell (") << " "
       << placement.cell.rows << ", " << placement.cell.columns << "), the image's offset ("
       << image.x_px << ", " << image.y_px << ")";
}

namespace {

TerminalReplies answers_of(std::string_view bytes) {
  TerminalReplyReader reader;
  std::vector<std::uint8_t> keys;
  reader.feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, keys);
  return reader.answers();
}

// What real terminals answered (see the answers reader's tests), asked for the largest
// sixel image.
const std::string kXtermVt340 = "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string kXtermVt420 = "\x1b[?2;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string kKitty = "\x1b_Gi=2009;OK\x1b\\\x1b[4;684;999t\x1b[?62;c";
const std::string kMlterm = "\x1b[?1;3;0S\x1b[4;456;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
const std::string kTmuxItself = "\x1b[?1;2c";
const std::string kWezTerm = "\x1b_Gi=2009;OK\x1b\\\x1b[?65;4;6;18;22c";
const std::string kKittyRefusing = "\x1b_Gi=2009;EINVAL:bad\x1b\\\x1b[?62;c";

struct ChoiceCase {
  GraphicsChoice choice;
  std::string answers;
  std::optional<PixelProtocol> expected;
  const char* what;
};

// A wrong choice takes sixel where kitty's graphics are there, takes a refused kitty
// query for support, shows pixels where DA1 lists no sixel, or asks the answers where
// the setting forces a choice.
TEST(TerminalGraphics, ChoosesKittyThenSixelThenCellsUnlessForced) {
  const ChoiceCase cases[] = {
      {GraphicsChoice::automatic, kXtermVt340, PixelProtocol::sixel, "xterm -ti vt340"},
      {GraphicsChoice::automatic, kXtermVt420, std::nullopt, "xterm as a VT420"},
      {GraphicsChoice::automatic, kKitty, PixelProtocol::kitty, "kitty"},
      {GraphicsChoice::automatic, kMlterm, PixelProtocol::sixel, "mlterm"},
      {GraphicsChoice::automatic, kTmuxItself, std::nullopt, "tmux answering itself"},
      {GraphicsChoice::automatic, kWezTerm, PixelProtocol::kitty, "both: kitty's wins"},
      {GraphicsChoice::automatic, kKittyRefusing, std::nullopt, "kitty's query refused"},
      {GraphicsChoice::automatic, "", std::nullopt, "no answer at all"},
      {GraphicsChoice::sixel, "", PixelProtocol::sixel, "forced sixel, nothing answered"},
      {GraphicsChoice::sixel, kKitty, PixelProtocol::sixel, "forced sixel in kitty"},
      {GraphicsChoice::kitty, kXtermVt340, PixelProtocol::kitty, "forced kitty in xterm"},
      {GraphicsChoice::cells, kKitty, std::nullopt, "forced cells in kitty"},
      {GraphicsChoice::cells, kXtermVt340, std::nullopt, "forced cells in xterm"},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(choose_pixel_protocol(c.choice, answers_of(c.answers)), c.expected) << c.what;
  }
}

struct CellCase {
  WindowSize window;
  std::optional<PixelSize> answered;
  std::optional<PixelSize> expected;
  const char* what;
};

// A wrong cell size counts xterm's inner border into the cells (and the image runs a
// few pixels past them), prefers a stale answer to the window's own pixels, or divides
// by nothing.
TEST(TerminalGraphics, FindsTheCellSizeFromTheWindowElseTheAnswer) {
  const CellCase cases[] = {
      {{24, 80, 484, 316}, std::nullopt, PixelSize{6, 13}, "xterm: its 2-pixel border cut"},
      {{38, 111, 999, 684}, PixelSize{999, 684}, PixelSize{9, 18}, "kitty: both say the same"},
      {{24, 80, 800, 456}, PixelSize{500, 300}, PixelSize{10, 19}, "the window wins"},
      {{25, 80, 0, 0}, PixelSize{800, 500}, PixelSize{10, 20}, "no pixels: the answer"},
      {{25, 80, 0, 0}, std::nullopt, std::nullopt, "no pixels, no answer"},
      {{25, 80, 800, 0}, std::nullopt, std::nullopt, "half a size is none"},
      {{0, 0, 800, 500}, std::nullopt, std::nullopt, "no cells"},
      {{25, 80, 40, 20}, std::nullopt, std::nullopt, "cells of less than a pixel"},
  };
  for (const CellCase& c : cases) {
    EXPECT_EQ(cell_size_of(c.window, c.answered), c.expected) << c.what;
  }
  EXPECT_EQ(text_area_of({24, 80, 484, 316}, {6, 13}), (PixelSize{480, 312}));
}

PagePlacement at_top_left(int scale, PixelRect fit, PixelRect image) {
  return PagePlacement{
      .fit = {scale, fit}, .from_screen_top_left = true, .cell = {}, .encoded = {scale, image}};
}

PagePlacement from_cell(int scale, PixelRect fit, CellOffset cell, int x_px, int y_px) {
  return PagePlacement{.fit = {scale, fit},
                       .from_screen_top_left = false,
                       .cell = cell,
                       .encoded = {scale, {x_px, y_px, fit.width_px, fit.height_px}}};
}

struct PlaceCase {
  PixelProtocol protocol;
  WindowSize window;
  std::string answers;
  PixelShape shape;
  CellOffset origin;
  std::optional<PagePlacement> expected;
  const char* what;
};

// The page in terminals of these sizes. A wrong placement overflows the terminal's
// largest sixel image (xterm cuts it off), lets a sixel image drawn from its cell reach
// the last row (the cursor goes below it and the screen scrolls), carries a whole offset
// of undrawn pixels where a cell's rest would do (slow to draw), is off centre, forgets
// a tmux pane's place, or shows pixels where the page does not fit.
TEST(TerminalGraphics, PlacesThePageCentredWithinWhatTheTerminalDraws) {
  const PixelShape tall = PixelShape::tall;
  const PixelShape square = PixelShape::square;
  const PixelProtocol sixel = PixelProtocol::sixel;
  const PixelProtocol kitty = PixelProtocol::kitty;
  const PlaceCase cases[] = {
      {sixel, {24, 80, 484, 316}, kXtermVt340, tall, {}, std::nullopt, "xterm 80 x 24: too small"},
      {sixel,
       {40, 120, 724, 524},
       kXtermVt340,
       tall,
       {},
       from_cell(1, {40, 20, 640, 480}, {1, 6}, 4, 7),
       "xterm 120 x 40"},
      {sixel,
       {38, 120, 724, 498},
       kXtermVt340,
       tall,
       {},
       at_top_left(1, {40, 6, 640, 480}, {40, 6, 640, 480}),
       "xterm 120 x 38: from its cell the page would reach the last row; a pixel higher "
       "than centred, its last band starts above the last row"},
      {sixel,
       {40, 120, 724, 524},
       kXtermVt340,
       square,
       {},
       from_cell(1, {40, 160, 640, 200}, {12, 6}, 4, 4),
       "xterm 120 x 40, square"},
      {sixel,
       {76, 166, 1000, 1000},
       kXtermVt340,
       tall,
       {},
       from_cell(1, {178, 254, 640, 480}, {19, 29}, 4, 7),
       "xterm 166 x 76"},
      // 1914 x 1066: centred, the image would end at x 1277, past xterm's 1000; from
      // its cell (22, 106) it is 641 x 487.
      {sixel,
       {82, 319, 1918, 1070},
       kXtermVt340,
       tall,
       {},
       from_cell(1, {637, 293, 640, 480}, {22, 106}, 1, 7),
       "a full-screen xterm"},
      {sixel,
       {82, 319, 1918, 1070},
       kXtermVt340,
       square,
       {},
       from_cell(1, {637, 433, 640, 200}, {33, 106}, 1, 4),
       "a full-screen xterm, square"},
      // 1800 x 481: the image reaches past xterm's largest from the top-left, and from its
      // cell it must end above the last row, at 468.
      {sixel,
       {37, 300, 1804, 485},
       kXtermVt340,
       tall,
       {},
       from_cell(1, {580, 0, 640, 468}, {0, 96}, 4, 0),
       "a low, wide xterm: all the height above the last row"},
      {sixel,
       {38, 300, 1804, 498},
       kXtermVt340,
       tall,
       {},
       from_cell(1, {580, 1, 640, 480}, {0, 96}, 4, 1),
       "a low, wide xterm: 4:3 just clear of the last row"},
      // 1800 x 208: too low for the page above the last row, and from the top-left its
      // last band would start in the last row.
      {sixel,
       {16, 300, 1804, 212},
       kXtermVt340,
       square,
       {},
       std::nullopt,
       "a low, wide xterm: no whole page"},
      {sixel, {15, 300, 1804, 199}, kXtermVt340, square, {}, std::nullopt, "lower than 200"},
      {sixel,
       {24, 80, 800, 456},
       kMlterm,
       tall,
       {},
       from_cell(1, {80, 0, 640, 437}, {0, 8}, 0, 0),
       "mlterm 80 x 24: all its height above the last row, no limit answered"},
      {sixel,
       {30, 100, 1000, 570},
       kMlterm,
       tall,
       {},
       from_cell(1, {180, 45, 640, 480}, {2, 18}, 0, 7),
       "mlterm 100 x 30"},
      {kitty,
       {38, 111, 999, 684},
       kKitty,
       tall,
       {},
       from_cell(1, {179, 102, 640, 480}, {5, 19}, 8, 12),
       "kitty"},
      {kitty,
       {38, 111, 999, 684},
       kKitty,
       square,
       {},
       from_cell(1, {179, 242, 640, 200}, {13, 19}, 8, 8),
       "kitty, square"},
      {kitty,
       {60, 213, 1917, 1080},
       kKitty,
       tall,
       {},
       from_cell(2, {318, 60, 1280, 960}, {3, 35}, 3, 6),
       "a full-screen kitty: twice"},
      {kitty,
       {60, 213, 1917, 1080},
       kKitty,
       square,
       {},
       from_cell(2, {318, 340, 1280, 400}, {18, 35}, 3, 16),
       "a full-screen kitty, square"},
      {kitty, {24, 70, 630, 432}, kKitty, tall, {}, std::nullopt, "kitty 70 columns: too narrow"},
      // A tmux pane 120 x 39 at column 60 of an xterm: from the top-left the image would
      // end at x 1040.
      {sixel,
       {39, 120, 720, 507},
       kXtermVt340,
       tall,
       {0, 60},
       from_cell(1, {40, 13, 640, 480}, {1, 66}, 4, 0),
       "a tmux pane right of another in xterm"},
      {sixel,
       {39, 120, 720, 507},
       kXtermVt340,
       tall,
       {1, 0},
       from_cell(1, {40, 13, 640, 480}, {2, 6}, 4, 0),
       "a tmux pane below the status line"},
      {kitty,
       {37, 111, 999, 666},
       kKitty,
       tall,
       {2, 10},
       from_cell(1, {179, 93, 640, 480}, {7, 29}, 8, 3),
       "a tmux pane in kitty"},
  };
  for (const PlaceCase& c : cases) {
    const auto cell = cell_size_of(c.window, std::nullopt);
    ASSERT_TRUE(cell.has_value()) << c.what;
    EXPECT_EQ(place_page(c.protocol, c.window, *cell, answers_of(c.answers), c.shape, c.origin),
              c.expected)
        << c.what;
  }
}

// The image drawn from its cell never ends on the last row, and stays inside the
// largest sixel image, at every height of a wide xterm. Drawn from the screen's
// top-left, its last band of six rows starts above the last row: xterm draws no band
// that starts there, and the page would lose its bottom rows (the prompt among them).
TEST(TerminalGraphics, ASixelImageIsDrawnWholeClearOfTheLastRow) {
  const TerminalReplies answers = answers_of(kXtermVt340);
  for (const int columns : {300, 132, 120}) {
    for (int rows = 10; rows <= 90; ++rows) {
      const WindowSize window{rows, columns, columns * 6 + 4, rows * 13 + 4};
      for (const PixelShape shape : {PixelShape::tall, PixelShape::square}) {
        const auto placement = place_page(PixelProtocol::sixel, window, {6, 13}, answers, shape);
        const std::string where = std::to_string(columns) + " x " + std::to_string(rows);
        if (!placement) {
          EXPECT_LT(rows * 13, 212) << where << ": no page";
          continue;
        }
        const PixelRect& image = placement->encoded.image;
        EXPECT_LE(image.x_px + image.width_px, 1000) << where;
        EXPECT_LE(image.y_px + image.height_px, 1000) << where;
        const PixelRect& fit = placement->fit.image;
        EXPECT_GE(fit.y_px, 0) << where;
        EXPECT_LE(fit.y_px + fit.height_px, rows * 13) << where;
        if (placement->from_screen_top_left) {
          EXPECT_EQ(image.y_px, fit.y_px) << where;
          const int last_band_top_px = (image.y_px + image.height_px - 1) / 6 * 6;
          EXPECT_LT(last_band_top_px, (rows - 1) * 13) << where;
        } else {
          EXPECT_LE(fit.y_px + fit.height_px, (rows - 1) * 13) << where;
        }
      }
    }
  }
}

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

// tmux 3.3 writes flags as 1 and 0; a pane whose answers would go to another pane (not
// active, its window not active, no client) is told apart; anything else is no answer.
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

// DA1 goes last: every terminal answers it, after the others, so that its answer can end
// the question. XTSMGRAPHICS is not in it: kitty logs it as an error.
TEST(TerminalGraphics, TheQuestionEndsWithPrimaryDeviceAttributes) {
  const std::string question = graphics_query();
  EXPECT_TRUE(question.ends_with("\x1b[c"));
  EXPECT_EQ(question.find("\x1b[c"), question.size() - 3);
  EXPECT_EQ(question.find('S'), std::string::npos);
}

struct FollowUpCase {
  std::string answers;
  bool asks_sixel_area;
  const char* what;
};

// The sixel area is asked only of a terminal that is to draw sixel and has not said how
// large. A wrong follow-up asks kitty, tmux or a VT420 what they cannot answer, or leaves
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
      {"\x1b[?2;0;693;462S\x1b[?62;4;22c", false, "the area already answered"},
      {"", false, "no answer at all"},
  };
  for (const FollowUpCase& c : cases) {
    const auto follow_up = sixel_area_query(answers_of(c.answers));
    EXPECT_EQ(follow_up.has_value(), c.asks_sixel_area) << c.what;
    if (follow_up) {
      EXPECT_EQ(*follow_up, "\x1b[?2;4;0S\x1b[c") << c.what;
    }
  }
}

}  // namespace
}  // namespace zant::host
