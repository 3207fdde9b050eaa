#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/vt/page_placement.hpp"
#include "support/host/terminal_reply_samples.hpp"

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

// The terminals' sample replies.
using namespace testing;  // NOLINT: the samples, by their names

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
  std::string replies;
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
       "mlterm 80 x 24: all its height above the last row, no limit reported"},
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
    EXPECT_EQ(place_page(c.protocol, c.window, *cell, replies_of(c.replies), c.shape, c.origin),
              c.expected)
        << c.what;
  }
}

// The image drawn from its cell never ends on the last row, and stays inside the
// largest sixel image, at every height of a wide xterm. Drawn from the screen's
// top-left, its last band of six rows starts above the last row: xterm draws no band
// that starts there, and the page would lose its bottom rows (the prompt among them).
// With cells 18 pixels high the last row of 28 starts at 486, a multiple of 6: a bound
// one band too low there lets the page end at 492, its last band lost.
TEST(TerminalGraphics, ASixelImageIsDrawnWholeClearOfTheLastRow) {
  const TerminalReplies replies = replies_of(kXtermVt340);
  struct Cells {
    PixelSize cell;
    int least_rows;  // that hold a page whole, 200 rows of it above the last row
  };
  for (const auto& [cell, least_rows] : {Cells{{6, 13}, 17}, Cells{{9, 18}, 13}}) {
    for (const int columns : {300, 132, 120}) {
      for (int rows = 10; rows <= 90; ++rows) {
        const WindowSize window{rows, columns, columns * cell.width_px + 4,
                                rows * cell.height_px + 4};
        for (const PixelShape shape : {PixelShape::tall, PixelShape::square}) {
          const auto placement = place_page(PixelProtocol::sixel, window, cell, replies, shape);
          const std::string where = std::to_string(columns) + " x " + std::to_string(rows) +
                                    " of " + std::to_string(cell.height_px) + "-pixel cells";
          if (!placement) {
            EXPECT_LT(rows, least_rows) << where << ": no page";
            continue;
          }
          const PixelRect& image = placement->encoded.image;
          EXPECT_LE(image.x_px + image.width_px, 1000) << where;
          EXPECT_LE(image.y_px + image.height_px, 1000) << where;
          const PixelRect& fit = placement->fit.image;
          EXPECT_GE(fit.y_px, 0) << where;
          EXPECT_LE(fit.y_px + fit.height_px, rows * cell.height_px) << where;
          if (placement->from_screen_top_left) {
            EXPECT_EQ(image.y_px, fit.y_px) << where;
            const int last_band_top_px = (image.y_px + image.height_px - 1) / 6 * 6;
            EXPECT_LT(last_band_top_px, (rows - 1) * cell.height_px) << where;
          } else {
            EXPECT_LE(fit.y_px + fit.height_px, (rows - 1) * cell.height_px) << where;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zant::host
