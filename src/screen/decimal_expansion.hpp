// The decimal digits of a Single's exact value, as many as the number text rounds from.
#pragma once

#include <array>

#include "pc/types.hpp"

namespace zant {

// The first 16 significant digits of a positive finite Single (the value of the Double
// it widens to, exactly), correctly rounded from all of its digits with ties to even,
// and the power of ten of the first digit: 0.15f is "1500000059604645" and -1.
struct SixteenDigits {
  std::array<char, 16> digits{};
  int leading_exponent = 0;
};

SixteenDigits sixteen_digits(Single magnitude);

}  // namespace zant
