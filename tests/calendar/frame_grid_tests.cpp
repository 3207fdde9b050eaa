#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar.hpp"
#include "support/fake_platform.hpp"
#include "support/raster_compare.hpp"
#include "support/run_program.hpp"
#include "support/screen_fixture.hpp"

namespace zant::testing {
namespace {

// The lines of the frame and the grid: rows set from x 0 to 637, columns from y 8 to 199.
constexpr int kLineRows[] = {8, 47, 86, 125, 164, 199};
constexpr int kLineColumns[] = {0, 90, 180, 270, 360, 450, 540, 637};
constexpr int kLineRight = 637;
constexpr int kLineTop = 8;
constexpr int kLineBottom = 199;

// The day cells: the text row of each week, the columns of each weekday's number and of
// "Today" beside it.
constexpr int kWeekRows[] = {3, 8, 13, 17, 22};
constexpr int kNumberColumns[] = {3, 14, 25, 36, 47, 58, 69};
constexpr int kTodayColumns[] = {7, 18, 29, 40, 51, 62, 73};

void draw_frame_and_grid_pixels(Raster& page) {
  for (const int y : kLineRows) {
    for (int x = 0; x <= kLineRight; ++x) set_pixel_of(page, x, y, 1);
  }
  for (const int x : kLineColumns) {
    for (int y = kLineTop; y <= kLineBottom; ++y) set_pixel_of(page, x, y, 1);
  }
}

// The page as it must look on a date whose day of the month is `today`, built in the
// order the page is drawn: the prompt, the lines over it, then the texts in their cells.
Raster expected_page(int today) {
  Raster page{};
  draw_text(page, 25, 1, std::string(kPromptText));
  draw_frame_and_grid_pixels(page);
  draw_text(page, 1, 1, std::string(kHeaderText));
  for (int cell = 0; cell < 35; ++cell) {
    const int counter = cell - 1;
    const int row = kWeekRows[cell / 7];
    if (counter == today) draw_text(page, row, kTodayColumns[cell % 7], std::string(kTodayText));
    if (counter >= 1 && counter <= 30) {
      draw_text(page, row, kNumberColumns[cell % 7], " " + std::to_string(counter) + " ");
    }
  }
  draw_text(page, 9, 13, std::string(kLaborDayText));
  draw_text(page, 18, 26, std::string(kAutumnText));
  return page;
}

Raster page_on(int day) {
  FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, day}});
  fake.type('a', 0x1E);
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_TRUE(fake.shown_raster.has_value());
  return fake.shown_raster.value_or(Raster{});
}

// Every pixel of the page: a missing or extra line, a line drawn before the prompt (whose
// glyphs would then erase the crossings) or a text over a line shows here.
TEST(FrameAndGrid, PageIsTheTextsOverTheFrameAndGrid) {
  for (const int day : {1, 7, 22, 30, 31}) {
    EXPECT_TRUE(rasters_equal(page_on(day), expected_page(day))) << "on the " << day;
  }
}

// The same page, checked where a reader of the page looks first.
TEST(FrameAndGrid, LinesCrossThePromptAndStopShortOfTheRightEdge) {
  const Raster page = page_on(7);
  // x = 0, 90 and 180 run through pixel columns 0, 2 and 4 of the "P", the "E" of "KEY" and
  // the second "N" of "CONTINUE", all eight pixel rows.
  struct Crossing {
    int text_column;
    int pixel_column;
  };
  for (const Crossing c : {Crossing{1, 0}, Crossing{12, 2}, Crossing{23, 4}}) {
    for (int line = 0; line < 8; ++line) {
      EXPECT_EQ(pixel_of(page, (c.text_column - 1) * 8 + c.pixel_column, 192 + line), 1)
          << "text column " << c.text_column << " pixel row " << line;
    }
  }
  // The frame's bottom edge is the lowest pixel row of row 25, x 0 to 637.
  for (int x = 0; x <= kLineRight; ++x) EXPECT_EQ(pixel_of(page, x, 199), 1) << x;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    EXPECT_EQ(pixel_of(page, 638, y), 0) << y;
    EXPECT_EQ(pixel_of(page, 639, y), 0) << y;
  }
}

using FrameAndGridAlone = ScreenTest;

// The thirteen lines by themselves: no line at x = 630 (the loop stops at 630 > 600), and
// the graphics cursor left at the last line's second end point.
TEST_F(FrameAndGridAlone, DrawsThirteenLinesAndLeavesTheLoopAt630) {
  CalendarVariables variables{};
  draw_frame_and_grid(run, variables);
  Raster expected{};
  draw_frame_and_grid_pixels(expected);
  EXPECT_TRUE(rasters_equal(run.screen.raster, expected));
  EXPECT_EQ(variables.sweep, 630.0f);
  EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{540, 199}));
}

}  // namespace
}  // namespace zant::testing
