#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "support/run_fixture.hpp"
#include "system/reals.hpp"

namespace zant::testing {
namespace {

using Reals = RunTest;

Single from_bits(std::uint32_t bits) {
  return std::bit_cast<Single>(bits);
}

// A 64-bit integer as a wide real: exact in the x87 format and in binary128 alike.
Wide wide_of(std::uint64_t value) {
  return static_cast<Wide>(value);
}

// Ties go to even; a wrong rounding (half up, truncation) fails these first.
TEST_F(Reals, RoundToIntegerTiesToEvenAndRangeLimits) {
  struct Case {
    Wide value;
    int expected;  // ignored when the value overflows
    bool overflows;
  };
  const Case cases[] = {
      {2.5L, 2, false},           {3.5L, 4, false},           {-2.5L, -2, false},
      {-3.5L, -4, false},         {0.5L, 0, false},           {-0.5L, 0, false},
      {1.5L, 2, false},           {2.4999999L, 2, false},     {2.5000001L, 3, false},
      {32767.0L, 32767, false},   {32767.4L, 32767, false},   {32767.5L, 0, true},
      {-32768.0L, -32768, false}, {-32768.5L, -32768, false}, {-32768.6L, 0, true},
      {40000.0L, 0, true},        {-1e30L, 0, true},          {1e300L, 0, true},
  };
  for (const Case& c : cases) {
    Integer result = 0;
    const ErrorCode error = error_of([&] { result = round_to_integer(run, here(), c.value); });
    if (c.overflows) {
      EXPECT_EQ(error, ErrorCode::overflow) << static_cast<double>(c.value);
    } else {
      EXPECT_EQ(error, ErrorCode::none) << static_cast<double>(c.value);
      EXPECT_EQ(result, c.expected) << static_cast<double>(c.value);
    }
  }
  const Wide nan = std::numeric_limits<Wide>::quiet_NaN();
  EXPECT_EQ(error_of([&] { round_to_integer(run, here(), nan); }), ErrorCode::overflow);
  EXPECT_EQ(error_of([&] { round_to_integer(run, here(), std::numeric_limits<Wide>::infinity()); }),
            ErrorCode::overflow);
}

// The products that place the weekday columns are exact in the wider format; rounding
// them to Single first would lose bits.
TEST_F(Reals, ProductsOfSinglesAreExactInTheWiderFormat) {
  const Single a = from_bits(0x409B851E);  // 4.8599997
  const Single b = from_bits(0x411B3333);  // 9.7
  const Wide product = wide_product(a, b);
  EXPECT_EQ(product / static_cast<Wide>(b), static_cast<Wide>(a));
  EXPECT_NE(static_cast<Wide>(static_cast<Single>(product)), product);
}

TEST_F(Reals, CompareRealsAtExactValues) {
  struct Case {
    Wide first;
    Wide second;
    std::strong_ordering expected;
  };
  const Case cases[] = {
      {static_cast<Wide>(0.3f), 0.3L, std::strong_ordering::greater},
      {static_cast<Wide>(7.0f), 7.0L, std::strong_ordering::equal},
      {static_cast<Wide>(from_bits(0x41047AE1)), static_cast<Wide>(from_bits(0x40E9999A)),
       std::strong_ordering::greater},
      {-0.0L, 0.0L, std::strong_ordering::equal},
      {-1.0L, 1.0L, std::strong_ordering::less},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_reals(run, here(), c.first, c.second), c.expected);
  }
  EXPECT_EQ(
      error_of([&] { compare_reals(run, here(), std::numeric_limits<Wide>::quiet_NaN(), 1.0L); }),
      ErrorCode::overflow);
}

TEST_F(Reals, StoringAndDividingCheckTheirFaults) {
  EXPECT_EQ(store_single(run, here(), wide_sum(from_bits(0x4099999A), 3.0f)),
            from_bits(0x40F9999A));
  EXPECT_EQ(error_of([&] { store_single(run, here(), 1e39L); }), ErrorCode::overflow);
  EXPECT_EQ(error_of([&] { store_single(run, here(), std::numeric_limits<Wide>::quiet_NaN()); }),
            ErrorCode::overflow);
  // Underflow is silent.
  EXPECT_EQ(store_single(run, here(), 1e-50L), 0.0f);
  EXPECT_EQ(error_of([&] { wide_quotient(run, here(), 1.0L, 0.0L); }), ErrorCode::division_by_zero);
  EXPECT_EQ(error_of([&] { wide_quotient(run, here(), 0.0L, 0.0L); }), ErrorCode::overflow);
  EXPECT_EQ(error_of([&] { wide_quotient(run, here(), 1e4000L, 1e-4000L); }), ErrorCode::overflow);
  EXPECT_EQ(wide_quotient(run, here(), 3.0L, 2.0L), 1.5L);
}

// A quotient has the wider format's 64-bit significand, rounded to nearest, ties to
// even, whatever the build's long double is: a build whose long double is wider
// (binary128 on WebAssembly) and did not round it again fails the first rows; one that
// rounded twice, not once, fails the row of 1/3 at the bottom of the denormals.
//
// The rows of 64-bit operands are quotients just off a midpoint of the 64-bit grid, so
// close that binary128 rounds them onto the midpoint (or, in the row of an odd last
// bit, one unit of its own beyond it): a second rounding without the step to odd takes
// the tie to even and gives the wrong neighbour in the first two of them; a step made
// whatever the last bit fails the third; one that ignores the divisor's sign, the
// fourth.
TEST_F(Reals, QuotientsHaveTheSixtyFourBitSignificand) {
  struct Case {
    Wide dividend;
    Wide divisor;
    std::uint64_t significand;
    int exponent;  // the quotient is significand x 2^exponent
  };
  const Case cases[] = {
      {1.0L, 3.0L, 0xAAAAAAAAAAAAAAABULL, -65},
      {2.0L, 3.0L, 0xAAAAAAAAAAAAAAABULL, -64},
      {-1.0L, 10.0L, 0xCCCCCCCCCCCCCCCDULL, -67},       // negative: rounded at its magnitude
      {1.0L, 7.0L, 0x9249249249249249ULL, -66},         // rounded down
      {std::ldexp(Wide{1}, -16440), 3.0L, 11, -16445},  // a denormal of the x87 format
      // just above a midpoint (the tie's even side is below)
      {wide_of(0xCC103CF0F764D436), wide_of(0xE513270E269E0D37), 0xE40C7E92841563BDULL, -64},
      // just below a midpoint (the tie's even side is above)
      {wide_of(0x7C78097108C046D3), wide_of(0xBD9C172411E20B8F), 0xA80CF6FE364C59B7ULL, -64},
      // binary128's quotient has an odd last bit already: no step is due
      {wide_of(0x811A958585541F74), wide_of(0x8F21DDB66CAD4A27), 0xE6E8CB3E511E2F0FULL, -64},
      // the first row with a negative divisor
      {wide_of(0xCC103CF0F764D436), -wide_of(0xE513270E269E0D37), 0xE40C7E92841563BDULL, -64},
  };
  for (const Case& c : cases) {
    const bool negative = std::signbit(c.dividend) != std::signbit(c.divisor);
    const Wide expected = std::copysign(std::ldexp(static_cast<Wide>(c.significand), c.exponent),
                                        negative ? Wide{-1} : Wide{1});
    EXPECT_EQ(wide_quotient(run, here(), c.dividend, c.divisor), expected)
        << static_cast<double>(c.dividend) << " / " << static_cast<double>(c.divisor);
  }
}

// The loop tests before the first pass and stores every sum as a Single: the week and
// weekday loops take exactly these values.
TEST_F(Reals, LoopRuleGivesTheCalendarsLoopValues) {
  struct Case {
    Single start;
    Single limit;
    Single step;
    std::vector<std::uint32_t> passes;
    std::uint32_t leaves_at;
  };
  const Case cases[] = {
      {3.0f, 26.0f, 4.8f, {0x40400000, 0x40F9999A, 0x4149999A, 0x418B3334, 0x41B1999A}, 0x41D80000},
      {0.3f,
       7.3f,
       1.14f,
       {0x3E99999A, 0x3FB851EC, 0x40251EB8, 0x406E147A, 0x409B851E, 0x40BFFFFF, 0x40E47AE0},
       0x41047AE1},
      {8.0f,
       200.0f,
       39.0f,
       {0x41000000, 0x423C0000, 0x42AC0000, 0x42FA0000, 0x43240000},
       0x434B0000},
      {5.0f, 4.0f, 1.0f, {}, 0x40A00000},
  };
  for (const Case& c : cases) {
    Single variable = 0;
    std::vector<std::uint32_t> passes;
    run_loop(run, here(), variable, c.start, c.limit, c.step,
             [&] { passes.push_back(std::bit_cast<std::uint32_t>(variable)); });
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(variable), c.leaves_at);
  }
}

}  // namespace
}  // namespace zant::testing
