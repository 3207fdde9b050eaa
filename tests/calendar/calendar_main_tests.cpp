#include <gtest/gtest.h>

#include <string>

#include "calendar/calendar.hpp"
#include "pc/font.hpp"
#include "support/fake_platform.hpp"
#include "support/raster_compare.hpp"
#include "support/run_program.hpp"

namespace zant::testing {
namespace {

// Whether every pixel of the glyph of each character lies set in its cell: true for a
// text that lines may have crossed since.
bool text_drawn(const Raster& raster, int row, int column, const std::string& text) {
  for (const char ch : text) {
    const Glyph& glyph = glyph_of(static_cast<std::uint8_t>(ch));
    for (int line = 0; line < 8; ++line) {
      const auto byte = raster.eight_pixels((row - 1) * 8 + line, column - 1);
      if ((byte & glyph[static_cast<std::size_t>(line)]) != glyph[static_cast<std::size_t>(line)]) {
        return false;
      }
    }
    ++column;
  }
  return true;
}

// Whether a cell holds exactly the glyph of a character.
bool cell_is(const Raster& raster, int row, int column, char ch) {
  const Glyph& glyph = glyph_of(static_cast<std::uint8_t>(ch));
  for (int line = 0; line < 8; ++line) {
    if (raster.eight_pixels((row - 1) * 8 + line, column - 1) !=
        glyph[static_cast<std::size_t>(line)]) {
      return false;
    }
  }
  return true;
}

TEST(Calendar, PageCarriesItsTextsAtTheirPlaces) {
  FakePlatform fake;
  fake.type('a', 0x1E);
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  ASSERT_TRUE(fake.shown_raster.has_value());
  const Raster& page = *fake.shown_raster;
  EXPECT_TRUE(text_drawn(page, 25, 1, std::string(kPromptText)));
  for (int column = 1; column <= 78; ++column) {
    EXPECT_TRUE(cell_is(page, 1, column, kHeaderText[static_cast<std::size_t>(column - 1)]))
        << "header column " << column;
  }
  EXPECT_TRUE(cell_is(page, 1, 79, ' ') && cell_is(page, 1, 80, ' '));
  for (int i = 0; i < 9; ++i)
    EXPECT_TRUE(cell_is(page, 9, 13 + i, kLaborDayText[static_cast<std::size_t>(i)]));
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(cell_is(page, 18, 26 + i, kAutumnText[static_cast<std::size_t>(i)]));
  EXPECT_TRUE(text_drawn(page, 17, 25, " 22 Today"));
  // Nothing of the empty label: row 23 from column 4 holds no glyph pixels.
  EXPECT_TRUE(cell_is(page, 23, 4, ' '));
}

// A key typed while the page is drawn waits in the buffer; the first poll takes it, when
// the page is already complete.
TEST(Calendar, KeyWaitingBeforeThePageEndsTheWaitRightAfterIt) {
  FakePlatform fake;
  fake.type('a', 0x1E);
  Raster at_first_poll{};
  fake.on_poll = [&](int) { at_first_poll = *fake.shown_raster; };
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_EQ(fake.polls, 1);
  EXPECT_TRUE(rasters_equal(at_first_poll, *fake.shown_raster));
  EXPECT_EQ(fake.date_reads, 35);
}

TEST(Calendar, DroppedKeysDoNotEndTheWait) {
  struct Case {
    Keystroke dropped;
    const char* name;
  };
  for (const Case c :
       {Case{{0, 0x4C}, "keypad 5"}, Case{{0, 0x8D}, "Ctrl+Up"}, Case{{0, 0x1C}, "Alt+Enter"},
        Case{{0, 0}, "Ctrl+Break"}, Case{{253, 0}, "code 253"}}) {
    FakePlatform fake;
    fake.keystrokes = {c.dropped};
    fake.on_poll = [&fake](int poll) {
      if (poll == 20) fake.type(0, 0x3B);  // F1 ends it
    };
    EXPECT_EQ(run_calendar(fake), kExitNormal) << c.name;
    EXPECT_EQ(fake.polls, 20) << c.name;
  }
}

TEST(Calendar, EmptyRedirectedInputEndsTheRunNormally) {
  FakePlatform fake;
  fake.input_is_console = false;
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_EQ(fake.polls, 0);
  EXPECT_TRUE(fake.standard_output.empty());
  ASSERT_FALSE(fake.video_calls.empty());
  EXPECT_EQ(fake.video_calls.back(), "set_video_mode 3");
}

// A byte of redirected input is the key: the wait ends on it and reads no further. A
// wait that ignored the bytes until the input's end would also end with status 0, but
// only by reading past the bytes of an input that stays open, where it would wait.
TEST(Calendar, RedirectedInputByteEndsTheWait) {
  FakePlatform fake;
  fake.input_is_console = false;
  fake.redirected_input = "xyz";
  fake.input_stays_open = true;
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_EQ(fake.input_bytes_read(), 1U);
  EXPECT_EQ(fake.reads_past_open_input, 0);
}

// With the output redirected the texts go there, each ended by CR LF, in the order the
// page prints them.
TEST(Calendar, RedirectedOutputGetsTheTextsInOrder) {
  FakePlatform fake;
  fake.output_is_console = false;
  fake.input_is_console = false;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  std::string expected = std::string(kPromptText) + "\r\n" + std::string(kHeaderText) + "\r\n";
  for (int day = 1; day <= 30; ++day) {
    if (day == 22) expected += "Today\r\n";
    expected += " " + std::to_string(day) + " \r\n";
  }
  expected += "Labor Day\r\n\r\nAutumn\r\n";
  EXPECT_EQ(fake.standard_output, expected);
}

// The report names the call that failed by the same address in every build, whatever the
// compiler counts a call's column from: the graphics mode entered on a display without
// it is the call on line 14 of the Calendar's first file, at column 28 (where the
// parenthesis of its `here()` stands). Compilers that count from the start of `here`
// instead would report 0001:0718.
TEST(Calendar, ReportsAFailedCallAtTheSameAddressInEveryBuild) {
  FakePlatform fake = monochrome_fake();
  EXPECT_EQ(run_calendar(fake), kExitAfterReport);
  EXPECT_NE(
      fake.standard_output.find("Illegal function call in module ZANT     at address 0001:071C"),
      std::string::npos)
      << fake.standard_output;
}

}  // namespace
}  // namespace zant::testing
