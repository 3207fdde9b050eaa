#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "calendar/calendar.hpp"
#include "screen/text_output.hpp"
#include "support/screen_fixture.hpp"

namespace zant::testing {
namespace {

// The cells of the page: row of each week, column of each weekday's number, and where
// "Today" goes beside it.
constexpr int kWeekRows[5] = {3, 8, 13, 17, 22};
constexpr int kNumberColumns[7] = {3, 14, 25, 36, 47, 58, 69};
constexpr int kTodayColumns[7] = {7, 18, 29, 40, 51, 62, 73};

struct Cell {
  int row;
  int number_column;
  int today_column;
};

// The cell whose day counter is `counter` (-1 to 33).
Cell cell_of(int counter) {
  const int n = counter + 2;  // cells counted from 1
  const int week = (n - 1) / 7;
  const int weekday = (n - 1) % 7;
  return Cell{kWeekRows[week], kNumberColumns[weekday], kTodayColumns[weekday]};
}

std::string number_text(int day) {
  return " " + std::to_string(day) + " ";
}

class DayCells : public ScreenTest {
 protected:
  void walk(std::vector<CalendarDate> dates) {
    fake.set_dates(std::move(dates));
    day_cell_walk(run, variables);
  }
  // Where "Today" stands on the page, as (row, column) of its "T".
  std::vector<TextPosition> todays() const {
    std::vector<TextPosition> found;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 76; ++column) {
        if (row_text(row, column, 5) == "Today") found.push_back({row, column});
      }
    }
    return found;
  }
  CalendarVariables variables{};
};

TEST_F(DayCells, EveryDayOfTheMonthHasItsNumberAndTodayBesideTheRightOne) {
  for (int today = 1; today <= 31; ++today) {
    run.screen.raster.fill(0);
    walk({CalendarDate{2009, 9, today}});
    for (int day = 1; day <= 30; ++day) {
      const Cell cell = cell_of(day);
      EXPECT_EQ(row_text(cell.row, cell.number_column, static_cast<int>(number_text(day).size())),
                number_text(day))
          << "day " << day << " on the " << today;
    }
    const Cell marked = cell_of(today);
    EXPECT_EQ(todays(), (std::vector<TextPosition>{{marked.row, marked.today_column}}))
        << "on the " << today;
    EXPECT_EQ(fake.date_reads, 35 * today);
  }
}

TEST_F(DayCells, TheFiveCellsOutsideTheMonthStayBlank) {
  walk({CalendarDate{2009, 9, 7}});
  for (const int counter : {-1, 0, 31, 32, 33}) {
    const Cell cell = cell_of(counter);
    EXPECT_EQ(row_text(cell.row, cell.number_column, 10), std::string(10, ' ')) << counter;
  }
}

TEST_F(DayCells, OnlyTheDayOfTheMonthCounts) {
  walk({CalendarDate{2024, 2, 14}});
  EXPECT_EQ(todays(), (std::vector<TextPosition>{{13, 18}}));
  EXPECT_EQ(row_text(13, 14, 4), " 14 ");
}

// The date is read afresh in every cell: a day that ends during the walk marks the
// cells visited before and after with different days.
TEST_F(DayCells, DateChangingDuringTheWalk) {
  std::vector<CalendarDate> dates;
  // Cells 1 to 10 (counters -1 to 8) see the 5th, the rest the 6th: "Today" twice.
  for (int cell = 1; cell <= 10; ++cell) dates.push_back({2009, 9, 5});
  dates.push_back({2009, 9, 30});
  walk(dates);
  EXPECT_EQ(todays(), (std::vector<TextPosition>{{3, 73}, {22, 40}}));

  // Before the change the 30th is not yet reached and after it the 1st is past: none.
  run.screen.raster.fill(0);
  dates.clear();
  for (int cell = 1; cell <= 10; ++cell) dates.push_back({2009, 9, 30});
  dates.push_back({2009, 10, 1});
  walk(dates);
  EXPECT_TRUE(todays().empty());
}

TEST_F(DayCells, LoopVariablesEndAsTheLoopsLeaveThem) {
  walk({CalendarDate{2009, 9, 22}});
  EXPECT_EQ(std::bit_cast<std::uint32_t>(variables.sweep), 0x41D80000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(variables.column_sweep), 0x41047AE1u);
  EXPECT_EQ(variables.day_counter, 33.0f);
  EXPECT_EQ(run.strings.alive_count(), 0);
}

}  // namespace
}  // namespace zant::testing
