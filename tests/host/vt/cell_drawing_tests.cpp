#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/page/cp437.hpp"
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

std::vector<int> all_but(int count, const std::vector<int>& left_out) {
  std::vector<int> kept;
  for (int i = 0; i < count; ++i) {
    if (std::find(left_out.begin(), left_out.end(), i) == left_out.end()) kept.push_back(i);
  }
  return kept;
}

std::vector<int> all_rows_but(const std::vector<int>& left_out) {
  return all_but(kTextRows, left_out);
}

std::vector<int> all_columns_but(const std::vector<int>& left_out) {
  return all_but(kTextColumns, left_out);
}

// What a row shows, read as a person reads it: its words and its lines in order, each
// run of blanks a separator and each run of horizontal line one piece of line. A row
// that lost a text, a letter of one, or a line, or in which two words ran together,
// reads differently.
std::vector<std::u32string> pieces_of(const std::u32string& row) {
  std::vector<std::u32string> pieces;
  bool in_word = false;
  for (const char32_t c : row) {
    const bool line = c >= U'\u2500' && c <= U'\u257F';
    if (c == U' ') {
      in_word = false;
    } else if (line) {
      in_word = false;
      if (c != U'\u2500' || pieces.empty() || pieces.back() != U"\u2500") {
        pieces.emplace_back(1, c);
      }
    } else if (in_word) {
      pieces.back().push_back(c);
    } else {
      pieces.emplace_back(1, c);
      in_word = true;
    }
  }
  return pieces;
}

std::u32string row_through(const TextRow& row, const std::vector<int>& columns) {
  std::u32string shown;
  for (const int column : columns) shown.push_back(row[static_cast<std::size_t>(column)]);
  return shown;
}

// A terminal whose cursor moves are markers, so that the drawing can be laid out again;
// `longer_moves` pads each move with leading zeros, as a terminal whose moves take more
// bytes than a run of blanks.
class MarkedTerminal final : public CellTerminal {
 public:
  explicit MarkedTerminal(bool last_cell_scrolls, int longer_moves = 0)
      : last_cell_scrolls_(last_cell_scrolls), longer_moves_(longer_moves) {}
  std::string move_to(int row, int column) const override {
    return "\x1b[" + std::string(static_cast<std::size_t>(longer_moves_), '0') +
           std::to_string(row) + ";" + std::to_string(column) + "H";
  }
  bool utf8() const override { return true; }
  std::optional<std::string> line_drawing(char /*vt100_letter*/) const override {
    return std::nullopt;
  }
  bool last_cell_scrolls() const override { return last_cell_scrolls_; }

 private:
  bool last_cell_scrolls_;
  int longer_moves_;
};

std::u32string decoded(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    const unsigned lead_bits = length == 1 ? 0x7Fu : 0x7Fu >> length;
    auto c = static_cast<char32_t>(byte & lead_bits);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | static_cast<char32_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

std::string encoded(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    char bytes[kLongestUtf8];
    out.append(bytes, encode_utf8(c, bytes));
  }
  return out;
}

// The screen's rows as the drawing leaves them on a blank screen: what follows each move
// is written from the cell it moves to, the cells it steps over left blank.
std::vector<std::string> screen_rows(const std::string& drawn, int rows) {
  std::vector<std::u32string> screen(static_cast<std::size_t>(rows));
  std::size_t at = 0;
  while ((at = drawn.find("\x1b[", at)) != std::string::npos) {
    const std::size_t semicolon = drawn.find(';', at);
    const std::size_t end = drawn.find('H', semicolon);
    const int row = std::stoi(drawn.substr(at + 2, semicolon - at - 2));
    const auto column =
        static_cast<std::size_t>(std::stoi(drawn.substr(semicolon + 1, end - semicolon - 1)));
    const std::size_t next = drawn.find("\x1b[", end);
    const std::u32string text = decoded(drawn.substr(end + 1, next - end - 1));
    std::u32string& line = screen.at(static_cast<std::size_t>(row));
    if (line.size() < column + text.size()) line.resize(column + text.size(), U' ');
    line.replace(column, text.size(), text);
    at = end;
  }
  std::vector<std::string> shown;
  for (const std::u32string& line : screen) shown.push_back(encoded(line));
  return shown;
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

// A narrower terminal keeps every text and every line of the page: a drawing that cut the
// right off loses "SAT 2009" and the Saturdays at 79 columns; one that left out columns
// holding text, or vertical lines, loses a letter or merges two days; one that took the
// blank columns from the right only squeezes the Saturdays to their numbers at 76
// columns, or runs "SAT" into "2009". Below the narrowest width the page is cut at the
// right.
TEST(ShownPageColumns, LeaveOutBlankColumnsOneDayColumnAtATimeAndKeepEveryText) {
  // The blank columns on the 22nd, each day column's from the right, the Saturdays'
  // first: 73 parts "SAT" from "2009", and 5 and 9 part the prompt's words, so they stay;
  // the Mondays and Tuesdays have none ("Labor Day", "Today", the prompt).
  const std::vector<int> narrowest_left_out = {78, 68, 66, 65, 64, 63, 62, 57, 55, 54,
                                               53, 52, 51, 46, 44, 43, 42, 41, 35, 34};
  struct Case {
    int columns;
    std::vector<int> shown;
  };
  const std::vector<int> narrowest = all_columns_but(narrowest_left_out);
  const Case cases[] = {
      {80, all_columns_but({})},
      {79, all_columns_but({78})},
      {72, all_columns_but({78, 66, 55, 44, 68, 65, 54, 43})},
      {60, narrowest},
      {59, std::vector<int>(narrowest.begin(), narrowest.end() - 1)},
      {20, std::vector<int>(narrowest.begin(), narrowest.begin() + 20)},
      {0, {}},
      {-1, {}},
  };
  const TextPage page = calendar_page(22);
  EXPECT_EQ(page_columns_needed(page), 60);
  for (const Case& c : cases) {
    EXPECT_EQ(shown_page_columns(page, c.columns), c.shown) << c.columns << " columns";
  }
  for (const int columns : {81, 100, 300}) {
    EXPECT_EQ(shown_page_columns(page, columns), all_columns_but({})) << columns << " columns";
  }
  EXPECT_EQ(row_through(page[0], narrowest),
            U"Sept  SUN       MON        TUE      WED  THU  FRI  SAT 2009 ");
}

// On every day the page differs ("Today" moves, and the columns it stands in are no
// longer blank), and at every width from 79 columns down to the narrowest each row reads
// as it does whole: the same words and the same lines in the same order.
TEST(ShownPageColumns, EveryTextAndLineStaysOnEveryDayDownToTheNarrowest) {
  for (const int day : {1, 5, 7, 22, 26, 30, 31}) {
    const TextPage page = calendar_page(day);
    const int needed = page_columns_needed(page);
    EXPECT_GE(needed, 58) << "day " << day;
    EXPECT_LE(needed, 64) << "day " << day;
    for (int columns = kTextColumns - 1; columns >= needed; --columns) {
      const std::vector<int> shown = shown_page_columns(page, columns);
      ASSERT_EQ(static_cast<int>(shown.size()), columns) << "day " << day;
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
      for (int row = 0; row < kTextRows; ++row) {
        const TextRow& text = page[static_cast<std::size_t>(row)];
        EXPECT_EQ(pieces_of(row_through(text, shown)),
                  pieces_of(row_through(text, all_columns_but({}))))
            << "day " << day << ", " << columns << " columns, row " << row;
      }
    }
  }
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
    int top;  // the page's first row on the terminal: centred in a higher one
  };
  const Case cases[] = {
      {24, false, {last_week_numbers, empty_row, bottom}, 0},
      {24, true, {last_week_numbers, empty_row, bottom_but_last}, 0},
      {25, false, {empty_row, empty_row, bottom}, 0},
      {30, true, {empty_row, empty_row, bottom}, 2},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> screen =
        screen_rows(draw_cells(page, c.rows, 80, MarkedTerminal(c.last_cell_scrolls)), c.rows);
    const int last = c.top + std::min(c.rows, kTextRows) - 1;
    EXPECT_EQ(screen[static_cast<std::size_t>(c.top)].substr(0, 4), "Sept") << c.rows << " rows";
    for (std::size_t i = 0; i < c.last_rows.size(); ++i) {
      EXPECT_EQ(screen[static_cast<std::size_t>(last - 2) + i], c.last_rows[i])
          << c.rows << " rows, " << (c.last_cell_scrolls ? "scrolling" : "still") << ", row "
          << last - 2 + static_cast<int>(i);
    }
  }
}

// A narrower terminal shows the page without blank columns, its bottom-right cell blank
// where writing it would scroll; below the narrowest width (60 columns on the 22nd), cut
// at the right. A wrong drawing cuts "SAT 2009" and the Saturdays off at 79 columns,
// writes a column the layout left out, or scrolls the screen at the narrowest width.
TEST(DrawCells, ANarrowTerminalGetsThePageWithoutBlankColumns) {
  const TextPage page = calendar_page(22);
  struct Case {
    int columns;
    std::vector<std::string> rows;  // page rows 0, 1, 16 and 24 as drawn
  };
  const Case cases[] = {
      {79,
       {"Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009",
        "┌──────────┬──────────┬──────────┬───────────┬──────────┬──────────┬──────────┐",
        "│  20      │  21      │  22 Today│  23       │ 24       │ 25       │ 26       │",
        "PRESS ANY KEY TO CONTINUE────────┴───────────┴──────────┴──────────┴──────────"}},
      {72,
       {"Sept  SUN       MON        TUE        WED     THU      FRI     SAT 2009",
        "┌──────────┬──────────┬──────────┬─────────┬────────┬────────┬─────────┐",
        "│  20      │  21      │  22 Today│  23     │ 24     │ 25     │26       │",
        "PRESS ANY KEY TO CONTINUE────────┴─────────┴────────┴────────┴─────────"}},
      {60,
       {"Sept  SUN       MON        TUE      WED  THU  FRI  SAT 2009",
        "┌──────────┬──────────┬──────────┬─────┬────┬────┬─────────┐",
        "│  20      │  21      │  22 Today│23   │24  │25  │26       │",
        "PRESS ANY KEY TO CONTINUE────────┴─────┴────┴────┴─────────"}},
      {59,
       {"Sept  SUN       MON        TUE      WED  THU  FRI  SAT 2009",
        "┌──────────┬──────────┬──────────┬─────┬────┬────┬─────────",
        "│  20      │  21      │  22 Today│23   │24  │25  │26",
        "PRESS ANY KEY TO CONTINUE────────┴─────┴────┴────┴────────"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> screen =
        screen_rows(draw_cells(page, kTextRows, c.columns, MarkedTerminal(true)), kTextRows);
    const int page_rows[] = {0, 1, 16, 24};
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(screen[static_cast<std::size_t>(page_rows[i])], c.rows[i])
          << c.columns << " columns, row " << page_rows[i];
    }
  }
}

// A terminal larger than the page shows it centred, as it centres the page's pixels: the
// page's top-left cell is where the page's picture would begin. A wrong drawing leaves
// it in the top-left corner.
TEST(DrawCells, ALargerTerminalGetsThePageCentred) {
  const TextPage page = calendar_page(22);
  struct Case {
    int rows;
    int columns;
    int top;
    int left;
  };
  const Case cases[] = {{25, 80, 0, 0},    {26, 81, 0, 0},   {30, 100, 2, 10},
                        {60, 200, 17, 60}, {24, 120, 0, 20}, {40, 60, 7, 0}};
  for (const Case& c : cases) {
    const std::vector<std::string> screen =
        screen_rows(draw_cells(page, c.rows, c.columns, MarkedTerminal(true)), c.rows);
    const std::string where = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    for (int row = 0; row < c.top; ++row) {
      EXPECT_EQ(screen[static_cast<std::size_t>(row)], "") << where << ", row " << row;
    }
    const std::string header = std::string(static_cast<std::size_t>(c.left), ' ') + "Sept  SUN";
    EXPECT_EQ(screen[static_cast<std::size_t>(c.top)].substr(0, header.size()), header) << where;
    const std::string& prompt_row =
        screen[static_cast<std::size_t>(c.top + std::min(c.rows, kTextRows) - 1)];
    EXPECT_EQ(prompt_row.find("PRESS ANY KEY"), static_cast<std::size_t>(c.left)) << where;
  }
}

// A run of blanks inside a row is stepped over by a move of the cursor where the move is
// the shorter, and written where it is not: laid out again, the screen shows the page
// either way. A drawing that moved to the wrong cell shifts a day's text; one that took
// the move where it is longer writes more bytes than the blanks.
TEST(DrawCells, StepsOverRunsOfBlanksWhereAMoveIsShorter) {
  const TextPage page = calendar_page(22);
  std::vector<std::string> rows;
  for (const TextRow& row : page) {
    std::u32string text(row.begin(), row.end());
    text.erase(text.find_last_not_of(U' ') + 1);
    rows.push_back(encoded(text));
  }
  const auto moves_in = [](const std::string& drawn) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = drawn.find("\x1b[", at)) != std::string::npos; ++at) ++count;
    return count;
  };
  struct Case {
    int longer_moves;
    bool moves_inside_rows;
  };
  const Case cases[] = {{0, true}, {20, false}};
  for (const Case& c : cases) {
    const std::string drawn =
        draw_cells(page, kTextRows, kTextColumns, MarkedTerminal(false, c.longer_moves));
    EXPECT_EQ(screen_rows(drawn, kTextRows), rows) << c.longer_moves;
    EXPECT_EQ(moves_in(drawn) > rows.size(), c.moves_inside_rows) << c.longer_moves;
    // Each day cell's ten blanks: a move of eight bytes or fewer steps over them.
    EXPECT_EQ(drawn.find(std::string(10, ' ')) == std::string::npos, c.moves_inside_rows)
        << c.longer_moves;
  }
}

}  // namespace
}  // namespace zant::host
