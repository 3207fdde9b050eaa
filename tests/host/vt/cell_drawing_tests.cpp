#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/vt/cell_drawing.hpp"
#include "support/fake_platform.hpp"
#include "support/run_program.hpp"

namespace zant::host {
namespace {

// The Calendar's own page on a day of the month, read as cells.
TextPage calendar_page(int day) {
  testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, day}});
  fake.type('a', 0x1E);
  EXPECT_EQ(testing::run_calendar(fake), 0);
  EXPECT_TRUE(fake.shown_raster.has_value());
  return read_cells(fake.shown_raster ? *fake.shown_raster : Raster{});
}

bool holds_text(const TextRow& row) {
  for (const char32_t c : row) {
    if (c != U' ' && c != U'\u2502') return true;
  }
  return false;
}

std::vector<int> all_rows_but(std::vector<int> left_out) {
  std::vector<int> rows;
  for (int row = 0; row < kTextRows; ++row) {
    if (std::find(left_out.begin(), left_out.end(), row) == left_out.end()) rows.push_back(row);
  }
  return rows;
}

// A terminal whose cursor moves are markers, so that the drawing can be laid out again.
class MarkedTerminal final : public CellTerminal {
 public:
  explicit MarkedTerminal(bool last_cell_scrolls) : last_cell_scrolls_(last_cell_scrolls) {}
  std::string move_to(int row, int column) const override {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }
  bool utf8() const override { return true; }
  std::optional<std::string> line_drawing(char /*vt100_letter*/) const override {
    return std::nullopt;
  }
  bool last_cell_scrolls() const override { return last_cell_scrolls_; }

 private:
  bool last_cell_scrolls_;
};

// The screen's rows as the drawing leaves them (each drawn row starts in column 0).
std::vector<std::string> screen_rows(const std::string& drawn, int rows) {
  std::vector<std::string> screen(static_cast<std::size_t>(rows));
  std::size_t at = 0;
  while ((at = drawn.find("\x1b[", at)) != std::string::npos) {
    const std::size_t semicolon = drawn.find(';', at);
    const std::size_t end = drawn.find('H', semicolon);
    const int row = std::stoi(drawn.substr(at + 2, semicolon - at - 2));
    const std::size_t next = drawn.find("\x1b[", end);
    screen.at(static_cast<std::size_t>(row)) = drawn.substr(end + 1, next - end - 1);
    at = end;
  }
  return screen;
}

// A lower terminal must keep every text of the page and the prompt: a drawing that cut
// the bottom off loses the prompt at 24 rows; one that left out rows holding text, or
// the horizontal lines, loses a day or merges two weeks; one that took the empty rows
// from the bottom only squeezes the last week to its numbers at 23 rows.
TEST(ShownPageRows, LeaveOutEmptyRowsOneBandAtATimeAndKeepEveryText) {
  struct Case {
    int rows;
    std::vector<int> left_out;
  };
  const Case cases[] = {
      {25, {}},
      {24, {23}},
      {23, {23, 19}},
      {20, {23, 19, 14, 9, 4}},
      {19, {23, 19, 14, 9, 4, 22}},
      {14, {23, 19, 14, 9, 4, 22, 18, 13, 6, 3, 11}},
  };
  const TextPage page = calendar_page(22);
  for (const Case& c : cases) {
    EXPECT_EQ(shown_page_rows(page, c.rows), all_rows_but(c.left_out)) << c.rows << " rows";
  }
  for (const int rows : {26, 60, 200}) {
    EXPECT_EQ(shown_page_rows(page, rows), all_rows_but({})) << rows << " rows";
  }
}

// On every day the page differs ("Today" moves, on the 31st past the last number), and
// at every height from 14 rows to 24 every row that holds text is shown, in order, the
// prompt's last.
TEST(ShownPageRows, EveryTextRowStaysOnEveryDayDownToFourteenRows) {
  for (const int day : {1, 7, 22, 27, 30, 31}) {
    const TextPage page = calendar_page(day);
    for (int rows = 14; rows <= 24; ++rows) {
      const std::vector<int> shown = shown_page_rows(page, rows);
      ASSERT_EQ(static_cast<int>(shown.size()), rows) << "day " << day << ", " << rows << " rows";
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
      EXPECT_EQ(shown.back(), kTextRows - 1) << "day " << day << ", " << rows << " rows";
      for (int row = 0; row < kTextRows; ++row) {
        if (!holds_text(page[static_cast<std::size_t>(row)])) continue;
        EXPECT_NE(std::find(shown.begin(), shown.end(), row), shown.end())
            << "day " << day << ", " << rows << " rows: page row " << row << " is missing";
      }
    }
  }
}

// Lower still, the page without its empty rows is cut at the bottom; nothing at all
// fits in no rows.
TEST(ShownPageRows, BelowFourteenRowsTheBottomIsCutOff) {
  const TextPage page = calendar_page(22);
  const std::vector<int> shown = shown_page_rows(page, 10);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 5, 7, 8, 10, 12, 15, 16}));
  EXPECT_TRUE(shown_page_rows(page, 0).empty());
  EXPECT_TRUE(shown_page_rows(page, -3).empty());
}

// At 24 rows the prompt and the bottom line are drawn on the terminal's last row, the
// bottom-right cell left blank where writing it would scroll; at 25 rows as ever.
TEST(DrawCells, ALowTerminalGetsThePromptOnItsLastRow) {
  const TextPage page = calendar_page(22);
  const std::string bottom =
      "PRESS ANY KEY TO CONTINUE────────┴───────────┴──────────┴──────────┴───────────┘";
  const std::string bottom_but_last = bottom.substr(0, bottom.size() - std::string("┘").size());
  const std::string last_week_numbers =
      "│  27      │  28      │  29      │  30       │          │          │           │";
  const std::string empty_row =
      "│          │          │          │           │          │          │           │";
  struct Case {
    int rows;
    bool last_cell_scrolls;
    std::vector<std::string> last_rows;
  };
  const Case cases[] = {
      {24, false, {last_week_numbers, empty_row, bottom}},
      {24, true, {last_week_numbers, empty_row, bottom_but_last}},
      {25, false, {empty_row, empty_row, bottom}},
      {30, true, {empty_row, empty_row, bottom}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> screen =
        screen_rows(draw_cells(page, c.rows, 80, MarkedTerminal(c.last_cell_scrolls)), c.rows);
    const int last = std::min(c.rows, kTextRows) - 1;
    EXPECT_EQ(screen[0].substr(0, 4), "Sept") << c.rows << " rows";
    for (std::size_t i = 0; i < c.last_rows.size(); ++i) {
      EXPECT_EQ(screen[static_cast<std::size_t>(last - 2) + i], c.last_rows[i])
          << c.rows << " rows, " << (c.last_cell_scrolls ? "scrolling" : "still") << ", row "
          << last - 2 + static_cast<int>(i);
    }
  }
}

}  // namespace
}  // namespace zant::host
