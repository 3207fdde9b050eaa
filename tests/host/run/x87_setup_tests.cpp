#include <gtest/gtest.h>

#include "host/run/x87_setup.hpp"

namespace zant::host {
namespace {

// After the set-up, sums carry 64 significant bits and ties go to even: a 53-bit
// precision (a double's) or directed rounding would give other results here.
TEST(RealArithmetic, CarriesSixtyFourBitsAndRoundsTiesToEven) {
  ASSERT_TRUE(set_up_x87());
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;  // the last bit of a 64-bit significand
  EXPECT_NE(one + tiny, one) << "fewer than 64 bits of significand";
  volatile long double half_ulp = 0x1p-64L;
  EXPECT_EQ(one + half_ulp, one) << "a tie of 1 went up, not to even";
  volatile long double odd = 1.0L + 0x1p-63L;
  EXPECT_EQ(odd + half_ulp, 1.0L + 0x1p-62L) << "a tie of an odd significand went down";
  volatile long double minus = -1.0L;
  EXPECT_EQ(minus - half_ulp, -1.0L) << "rounding is not symmetric: directed";
}

}  // namespace
}  // namespace zant::host
