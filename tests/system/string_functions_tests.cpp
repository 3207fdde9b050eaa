/*
 * Checks the string functions together with the accounting of temporary strings in run.strings. A
 * function that receives a temporary consumes it, and one that returns a temporary leaves the
 * caller to consume it, so alive_count() returning to zero shows that nothing leaked. Dates come
 * from the fixture's fake, which is loaded before each call. Faults are caught through error_of,
 * after which the temporaries still alive are gone as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "support/run_fixture.hpp"
#include "system/string_functions.hpp"

namespace zant::testing {
namespace {

class StringFunctions : public RunTest {
 protected:
  Text temporary(std::string_view bytes) { return run.strings.make(run, here(), bytes); }
};

TEST_F(StringFunctions, DateStringIsMonthDayYearWithFourDigitYears) {
  struct Case {
    CalendarDate date;
    const char* text;
  };
  // Years are held to 0 through 9999 so that the text stays ten characters long: 12345 gives 9999
  // and -5 gives 0000.
  const Case cases[] = {
      {{2000, 1, 1}, "01-01-2000"},  {{1999, 12, 31}, "12-31-1999"},
      {{2099, 3, 5}, "03-05-2099"},  {{2009, 9, 7}, "09-07-2009"},
      {{1900, 2, 28}, "02-28-1900"}, {{2026, 12, 22}, "12-22-2026"},
      {{2100, 1, 1}, "01-01-2100"},  {{1850, 6, 15}, "06-15-1850"},
      {{0, 1, 1}, "01-01-0000"},     {{9999, 12, 31}, "12-31-9999"},
      {{12345, 1, 1}, "01-01-9999"}, {{-5, 1, 1}, "01-01-0000"},
  };
  for (const Case& c : cases) {
    fake.dates = {c.date};
    const Text text = date_string(run, here());
    EXPECT_EQ(text.bytes, c.text);
    EXPECT_TRUE(text.is_temporary());
    run.strings.consume(text);
  }
  // The count runs on over the whole loop, so 12 rows mean one clock read per call; a new row must
  // raise it.
  EXPECT_EQ(fake.date_reads, 12);
}

TEST_F(StringFunctions, SubstringTakesWhatTheTextHasLeft) {
  struct Case {
    Integer start;
    Integer length;
    const char* expected;
  };
  // Positions count from 1, so start 4 with length 2 takes characters 4 and 5, "07". Start 11 is
  // just past the ten characters and gives an empty text, not an error. In the row {1, 32767}
  // start + length is 32768, beyond the Integer range.
  const Case cases[] = {
      {4, 2, "07"},   {10, 5, "9"},          {11, 1, ""},
      {1, 0, ""},     {1, 10, "09-07-2009"}, {1, 32767, "09-07-2009"},
      {32767, 1, ""},
  };
  for (const Case& c : cases) {
    const Text result = substring(run, here(), temporary("09-07-2009"), c.start, c.length);
    EXPECT_EQ(result.bytes, c.expected) << c.start << "," << c.length;
    run.strings.consume(result);
    EXPECT_EQ(run.strings.alive_count(), 0) << "the argument is consumed";
  }
}

TEST_F(StringFunctions, SubstringRefusesANegativeLengthAndAStartBelowOne) {
  for (const auto& [start, length] :
       std::vector<std::pair<Integer, Integer>>{{0, 2}, {4, -1}, {-3, 2}, {0, -1}}) {
    EXPECT_EQ(error_of([&] { substring(run, here(), "09-07-2009", start, length); }),
              ErrorCode::illegal_function_call)
        << start << "," << length;
  }
}

TEST_F(StringFunctions, ParseNumberDeliversItsValueAndRaisesItsErrors) {
  EXPECT_EQ(parse_number(run, here(), temporary("07")), 7.0);
  EXPECT_EQ(parse_number(run, here(), "  31"), 31.0);
  EXPECT_EQ(run.strings.alive_count(), 0);
  EXPECT_EQ(error_of([&] { parse_number(run, here(), "1.5%"); }), ErrorCode::type_mismatch);
  EXPECT_EQ(error_of([&] { parse_number(run, here(), "1E400"); }), ErrorCode::overflow);
  EXPECT_EQ(run.strings.alive_count(), 0) << "a failing statement leaves no strings behind";
}

TEST_F(StringFunctions, StringsEqualComparesLengthAndBytes) {
  struct Case {
    std::string first;
    std::string second;
    bool equal;
  };
  // Strings with a zero byte need the explicit length, since a plain literal would end there.
  // "\0a" and "\0b" differ only after that byte, so a comparison that stops at it fails.
  const Case cases[] = {
      {"", "", true},
      {"a", "", false},
      {"ab", "a", false},
      {std::string("\0a", 2), std::string("\0a", 2), true},
      {std::string("\0a", 2), std::string("\0b", 2), false},
      {std::string("\0", 1), "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strings_equal(run, temporary(c.first), std::string_view(c.second)), c.equal);
    EXPECT_EQ(run.strings.alive_count(), 0);
  }
}

// The limits of the temporary strings: 20 alive at most, and a string space of fixed size.
TEST_F(StringFunctions, TemporaryStringLimits) {
  std::vector<Text> alive;
  for (int i = 0; i < kMaxTemporaryStrings; ++i) alive.push_back(temporary("x"));
  EXPECT_EQ(error_of([&] { temporary("one too many"); }), ErrorCode::string_formula_too_complex);
  EXPECT_EQ(run.strings.alive_count(), 0);

  const std::string half(kStringSpaceBytes / 2, 'h');
  const Text first = temporary(half);
  const Text second = temporary(half);
  // The two halves fill the space, except for one byte if its size is odd; two bytes fail either
  // way. This failure also releases both halves, so they are not consumed below.
  EXPECT_EQ(error_of([&] { temporary("xx"); }), ErrorCode::out_of_string_space);
  (void)first;
  (void)second;
  // Released strings give their space back.
  const Text again = temporary(half);
  run.strings.consume(again);
  EXPECT_EQ(run.strings.bytes_in_use(), 0u);
}

// The nested call of the day cells holds at most two strings at once.
TEST_F(StringFunctions, DayOfTheMonthFromTheDate) {
  for (int day = 1; day <= 31; ++day) {
    fake.dates = {CalendarDate{2009, 9, day}};
    // For day 7 the text is "09-07-2009", characters 4 and 5 are "07", and the number is 7.
    EXPECT_EQ(parse_number(run, here(), substring(run, here(), date_string(run, here()), 4, 2)),
              static_cast<Double>(day));
    EXPECT_EQ(run.strings.alive_count(), 0);
  }
}

}  // namespace
}  // namespace zant::testing
