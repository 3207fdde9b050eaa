/*
 * Checks how strings, numbers, line ends, cursor moves and mode changes act on the run's raster,
 * its text cursor and the standard output. Most tests place the cursor, print, then compare pixels
 * and cursor separately, because an item's text and the line end after it are two effects that can
 * go wrong independently. Expected pictures are drawn with draw_text at a given row and column, so
 * they take nothing from the cursor. Case tables share one run, so what a case leaves behind
 * reaches the next unless it is reset. The last two tests build their own run, because they need a
 * display outside graphics mode.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/font.hpp"
#include "screen/text_output.hpp"
#include "support/raster_compare.hpp"
#include "support/screen_fixture.hpp"
#include "system/run_time_error.hpp"

namespace zant::testing {
namespace {

using TextOutput = ScreenTest;

// The line end after row 25 scrolls rows 1 to 24, which are blank here, and puts the cursor on row
// 24, not 25. The prompt therefore stays where it was drawn.
TEST_F(TextOutput, PromptOnRow25StaysWhileItsLineEndScrollsTheViewport) {
  locate(run, here(), 25, 1);
  print_string(run, here(), "PRESS ANY KEY TO CONTINUE");
  Raster expected{};
  draw_text(expected, 25, 1, "PRESS ANY KEY TO CONTINUE");
  EXPECT_TRUE(rasters_equal(run.screen.raster, expected));
  EXPECT_EQ(run.screen.cursor, (TextPosition{24, 1}));
}

// An empty item still ends its line: from row 23 the cursor moves to row 24, column 1, and nothing
// scrolls.
TEST_F(TextOutput, EmptyItemDrawsNothingAndEndsTheLine) {
  locate(run, here(), 23, 4);
  print_string(run, here(), "");
  EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{}));
  EXPECT_EQ(run.screen.cursor, (TextPosition{24, 1}));
}

TEST_F(TextOutput, NumbersFillTheirCellsWithBlanksAroundTheDigits) {
  struct Case {
    Single value;
    TextPosition at;
    std::string cells;
    TextPosition after;
  };
  // A positive number has a blank in the sign's place and a blank after its digits, so 30 takes
  // four cells and -2 takes three. The line end then moves the cursor to column 1 of the next row.
  const Case cases[] = {
      {7, {3, 14}, " 7 ", {4, 1}},
      {30, {8, 47}, " 30 ", {9, 1}},
      {-2, {10, 1}, "-2 ", {11, 1}},
      {0.5f, {12, 5}, " .5 ", {13, 1}},
  };
  for (const Case& c : cases) {
    // Cells that held pixels are fully replaced, blanks included.
    for (int column = c.at.column; column < c.at.column + 4; ++column) {
      put_char(run.screen, 0xDB);
    }
    locate(run, here(), c.at.row, c.at.column);
    print_number(run, here(), c.value);
    EXPECT_EQ(row_text(c.at.row, c.at.column, static_cast<int>(c.cells.size())), c.cells);
    EXPECT_EQ(run.screen.cursor, c.after) << c.value;
  }
}

// Row 3, column 5 covers x 32 to 39 and y 16 to 23. A vertical line at x = 35 and a horizontal one
// at y = 20 cross that cell and stay inside it, so the expected raster holds the glyph alone.
// Drawing that merged the glyph with the old pixels would leave parts of the lines.
TEST_F(TextOutput, CharacterErasesTheLinePixelsOfItsCell) {
  for (int y = 16; y < 24; ++y) set_pixel(run.screen, 8 * 4 + 3, y, 1);
  for (int x = 32; x < 40; ++x) set_pixel(run.screen, x, 20, 1);
  locate(run, here(), 3, 5);
  print_string(run, here(), "A");
  Raster expected{};
  draw_text(expected, 3, 5, "A");
  EXPECT_TRUE(rasters_equal(run.screen.raster, expected));
}

// A wrong line end either scrolls from row 23, or moves row 24 to 25, or scrolls row 25.
TEST_F(TextOutput, LineEndsOnTheLastRowsScrollRowsOneTo24Only) {
  struct Case {
    int row;
    bool scrolls;
  };
  for (const Case c : {Case{23, false}, Case{24, true}, Case{25, true}}) {
    // Text scrolled by the previous case would otherwise still be on the page.
    run.screen.raster.fill(0);
    draw_text(run.screen.raster, 2, 1, "two");
    draw_text(run.screen.raster, 25, 1, "bottom");
    locate(run, here(), c.row, 10);
    new_line(run.screen);
    EXPECT_EQ(run.screen.cursor, (TextPosition{24, 1})) << c.row;
    // The marker on row 2 shows whether a scroll took place: it moves to row 1 when the line end
    // scrolls and stays put when it doesn't.
    EXPECT_EQ(row_text(c.scrolls ? 1 : 2, 1, 3), "two") << c.row;
    EXPECT_EQ(row_text(25, 1, 6), "bottom") << c.row;
  }
}

// Fit check and wrap: the room is 81 - column; an item that ends in column 80 fits and
// leaves no empty row; a longer one starts on a new line unless it is at column 1.
TEST_F(TextOutput, FitCheckAndWrap) {
  struct Case {
    TextPosition at;
    int length;
    TextPosition first_char;  // where the first character lands
    TextPosition last_char;
    TextPosition after;
  };
  // From column 78 the room is 81 - 78 = 3, so three characters end in column 80 and four move to
  // row 6. From column 1 an item of 100 stays on its row and breaks after 80, leaving 20 for row
  // 6. Column 81 has no room at all, so even two characters start on the next row.
  const Case cases[] = {
      {{5, 1}, 80, {5, 1}, {5, 80}, {6, 1}},  {{5, 1}, 100, {5, 1}, {6, 20}, {7, 1}},
      {{5, 78}, 3, {5, 78}, {5, 80}, {6, 1}}, {{5, 78}, 4, {6, 1}, {6, 4}, {7, 1}},
      {{5, 81}, 2, {6, 1}, {6, 2}, {7, 1}},   {{24, 70}, 20, {24, 1}, {24, 20}, {24, 1}},
  };
  for (const Case& c : cases) {
    run.screen.raster.fill(0);
    // Set directly because locate refuses column 81, the position the cursor takes after a
    // character in column 80.
    run.screen.cursor = c.at;
    std::string item(static_cast<std::size_t>(c.length), 'x');
    item.front() = 'F';
    item.back() = 'L';
    print_string(run, here(), std::string_view(item));
    // The positions in the table are those at the time of drawing. On row 24 the line end after
    // the item scrolls once more, so the text is found one row higher, on row 23.
    const int scrolled = (c.at.row == 24) ? 1 : 0;
    EXPECT_EQ(cell_char(c.first_char.row - scrolled, c.first_char.column), 'F')
        << c.at.row << "," << c.at.column << " length " << c.length;
    EXPECT_EQ(cell_char(c.last_char.row - scrolled, c.last_char.column), 'L')
        << c.at.row << "," << c.at.column << " length " << c.length;
    EXPECT_EQ(run.screen.cursor, c.after)
        << c.at.row << "," << c.at.column << " length " << c.length;
  }
}

// Filling column 80 leaves the cursor at column 81 without scrolling. The scroll waits for the
// next character, which is why 'a' is found on row 23 only after 'b' has been put. Scrolling at
// once would leave a blank row whenever a line end followed a full row.
TEST_F(TextOutput, PendingWrapOnRow24ScrollsBeforeTheNextCharacter) {
  locate(run, here(), 24, 80);
  put_char(run.screen, 'a');
  EXPECT_EQ(run.screen.cursor, (TextPosition{24, 81}));
  put_char(run.screen, 'b');
  EXPECT_EQ(cell_char(23, 80), 'a');
  EXPECT_EQ(cell_char(24, 1), 'b');
}

// Rows 1 to 25 and columns 1 to 80 are accepted, and an omitted argument keeps its current value.
// Both are checked before either is stored: {1, 81} has a valid row, yet the cursor stays at {7,
// 9}.
TEST_F(TextOutput, LocateLimits) {
  struct Case {
    std::optional<Integer> row;
    std::optional<Integer> column;
    bool valid;
    TextPosition after;
  };
  const TextPosition start{7, 9};
  const Case cases[] = {
      {25, 1, true, {25, 1}},
      {1, 80, true, {1, 80}},
      {std::nullopt, 3, true, {7, 3}},
      {4, std::nullopt, true, {4, 9}},
      {std::nullopt, std::nullopt, true, start},
      {26, 1, false, start},
      {0, 1, false, start},
      {1, 0, false, start},
      {1, 81, false, start},
      {-1, 1, false, start},
      {256, 1, false, start},
      {1, 256, false, start},
      {3, -5, false, start},
      {std::nullopt, 81, false, start},
  };
  for (const Case& c : cases) {
    run.screen.cursor = start;
    const ErrorCode error = error_of([&] { locate(run, here(), c.row, c.column); });
    EXPECT_EQ(error, c.valid ? ErrorCode::none : ErrorCode::illegal_function_call)
        << c.row.value_or(-99) << "," << c.column.value_or(-99);
    EXPECT_EQ(run.screen.cursor, c.after) << c.row.value_or(-99) << "," << c.column.value_or(-99);
  }
}

// Redirected text is still cut into lines of 80, so 100 characters give 80 and 20, each followed
// by CR LF. The empty item adds a bare CR LF. The screen's cursor and raster take no part in this.
TEST_F(TextOutput, RedirectedOutputGetsTheCharactersWithCrLfAndLeavesTheScreen) {
  run.state.standard_output_is_console = false;
  run.screen.cursor = TextPosition{5, 5};
  print_string(run, here(), "Labor Day");
  print_number(run, here(), 22);
  print_string(run, here(), "");
  const std::string long_text(100, 'w');
  print_string(run, here(), std::string_view(long_text));
  EXPECT_EQ(fake.standard_output, "Labor Day\r\n 22 \r\n\r\n" + std::string(80, 'w') + "\r\n" +
                                      std::string(20, 'w') + "\r\n");
  EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{}));
  EXPECT_EQ(run.screen.cursor, (TextPosition{5, 5}));
}

// With no output_room set, the fake has room for 0 bytes, so even the single character fails at
// once. Each failure must come out as its own error code.
TEST_F(TextOutput, RedirectedWriteFailureBecomesTheDeviceError) {
  struct Case {
    DeviceError failure;
    ErrorCode error;
  };
  const Case cases[] = {
      {DeviceError::permission_denied, ErrorCode::permission_denied},
      {DeviceError::unit_unknown, ErrorCode::device_unavailable},
      {DeviceError::out_of_paper, ErrorCode::out_of_paper},
      {DeviceError::write_fault, ErrorCode::device_fault},
      {DeviceError::disk_not_ready, ErrorCode::disk_not_ready},
      {DeviceError::unknown_media, ErrorCode::disk_media_error},
      {DeviceError::not_ready, ErrorCode::device_timeout},
      {DeviceError::general_failure, ErrorCode::device_io_error},
  };
  run.state.standard_output_is_console = false;
  for (const Case& c : cases) {
    fake.output_error = c.failure;
    EXPECT_EQ(error_of([&] { print_string(run, here(), "x"); }), c.error);
  }
}

// Selecting graphics mode leaves the drawn text and the graphics cursor alone. Only the clear
// resets them, with the graphics cursor going to (320, 100), the middle of a 640 by 200 screen.
TEST_F(TextOutput, ScreenModeAndClear) {
  draw_text(run.screen.raster, 4, 4, "kept");
  run.drawing.graphics_cursor = PixelPoint{5, 6};
  set_screen_mode(run, here(), kGraphicsScreenMode);
  EXPECT_EQ(row_text(4, 4, 4), "kept");
  EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{5, 6}));

  locate(run, here(), 10, 10);
  clear_screen(run);
  EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{}));
  EXPECT_EQ(run.screen.cursor, (TextPosition{1, 1}));
  EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{320, 100}));
  EXPECT_EQ(run.drawing.graphics_viewport, GraphicsViewport{});
}

// A refused mode must also leave the current one in force, which the check after the loop
// confirms.
TEST_F(TextOutput, ModesTheScreenDoesNotOfferAreRefused) {
  for (const int mode : {1, 3, 7, -1}) {
    EXPECT_EQ(error_of([&] { set_screen_mode(run, here(), static_cast<Integer>(mode)); }),
              ErrorCode::illegal_function_call)
        << mode;
  }
  EXPECT_TRUE(in_graphics_mode(run.screen));
}

TEST(ScreenMode, DisplayWithoutTheGraphicsModeRefusesItAndChangesNothing) {
  FakePlatform fake;
  Platform platform = fake.platform();
  zant::Run run(platform);
  run.state.graphics_mode_available = false;
  run.screen.cursor = TextPosition{3, 3};
  EXPECT_THROW(set_screen_mode(run, here(), kGraphicsScreenMode), RunTimeErrorRaised);
  EXPECT_EQ(run.state.error_code, ErrorCode::illegal_function_call);
  EXPECT_FALSE(in_graphics_mode(run.screen));
  EXPECT_EQ(run.screen.cursor, (TextPosition{3, 3}));
  // The fake logs its clears and mode changes here, so an empty list shows that the refusal came
  // before any of them reached the display.
  EXPECT_TRUE(fake.video_calls.empty());
}

// Outside graphics mode the text is held by the console and not by the raster, so the clear has to
// reach the platform. The old text gets there through the fake's standard output.
TEST(ScreenMode, ClearInTheStartUpTextModeBlanksTheConsole) {
  FakePlatform fake;
  Platform platform = fake.platform();
  zant::Run run(platform);
  (void)fake.write_standard_output("old text");
  clear_screen(run);
  EXPECT_EQ(fake.console_row(1), "");
  EXPECT_EQ(run.screen.cursor, (TextPosition{1, 1}));
  EXPECT_TRUE(run.state.screen_taken_over);
}

}  // namespace
}  // namespace zant::testing
