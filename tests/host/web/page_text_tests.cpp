#include <gtest/gtest.h>

#include <string>

#include "host/page/cell_reading.hpp"
#include "host/web/page_text.hpp"
#include "host/web/text_screen.hpp"
#include "support/run_program.hpp"

namespace zant::testing {
namespace {

using host::read_cells;
using host::web::page_text_layout;

std::string layout_on(int day) {
  FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, day}});
  fake.type('a', 0x1E);
  run_calendar(fake);
  return page_text_layout(read_cells(fake.shown_raster.value_or(Raster{})));
}

// The page as a screen reader gets it: the month line as the table's header, cut at the
// grid's columns; a row a week, each day's number with its "Today" and its label in the
// cell of its weekday; the prompt, on the frame's bottom line, a line after the table.
// A layout that took the frame's lines for text, cut at the wrong column, or made a
// row of each text row would split "7" from "Labor Day" or move "Today" to another
// weekday.
TEST(PageText, LaysThePageOutAsATableOfWeeks) {
  const std::string expected =
      "h\tSept SUN\tMON\tTUE\tWED\tTHU\tFRI\tSAT 2009\n"
      "r\t\t\t1\t2\t3\t4\t5\n"
      "r\t6\t7 Today Labor Day\t8\t9\t10\t11\t12\n"
      "r\t13\t14\t15\t16\t17\t18\t19\n"
      "r\t20\t21\t22 Autumn\t23\t24\t25\t26\n"
      "r\t27\t28\t29\t30\t\t\t\n"
      "p\tPRESS ANY KEY TO CONTINUE\n";
  EXPECT_EQ(layout_on(7), expected);
}

// "Today" in its weekday's cell: on a Saturday in the last column, on the 30th beside its
// number and on the 31st alone in the Thursday after it (which read the same as one
// line of text: "27 28 29 30 Today").
TEST(PageText, PutsTodayInTheCellOfItsDay) {
  struct Case {
    int day;
    std::string row;
  };
  const Case cases[] = {
      {26, "r\t20\t21\t22 Autumn\t23\t24\t25\t26 Today\n"},
      {30, "r\t27\t28\t29\t30 Today\t\t\t\n"},
      {31, "r\t27\t28\t29\t30\tToday\t\t\n"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(layout_on(c.day).find(c.row), std::string::npos) << c.day << ": " << layout_on(c.day);
  }
}

// A screen without a frame (the report and its key prompt in the text mode) is lines,
// each with its blanks as the screen shows them; an empty screen is no text at all.
TEST(PageText, ReadsAScreenWithoutAFrameAsLines) {
  host::web::TextScreen screen;
  screen.clear();
  screen.write(
      "\r\nIllegal function call in module ZANT     at address 0001:071C\r\n\r\n"
      "Hit any key to return to system");
  Raster raster{};
  screen.draw(raster);
  EXPECT_EQ(page_text_layout(read_cells(raster)),
            "p\tIllegal function call in module ZANT     at address 0001:071C\n"
            "p\tHit any key to return to system\n");
  EXPECT_EQ(page_text_layout(read_cells(Raster{})), "");
}

}  // namespace
}  // namespace zant::testing
