// The printed text of a Single, as print_number writes it before its trailing blank.
#pragma once

#include <string>

#include "pc/types.hpp"

namespace zant {

// The sign character (a blank for zero and positive values, '-' for negative ones)
// followed by the digits in plain form ("1", ".5", "1234567", ".0000001") or in
// exponent form ("1.234568E+07", "1.5E-07"), rounded to 7 significant digits.
// Negative zero prints as " 0". Infinities print as " INF" / "-INF" and NaNs as
// " NAN" / "-NAN" (sign taken from the sign bit); the program itself never prints
// them, but every bit pattern gives a short, well-formed text.
std::string format_single(Single value);

}  // namespace zant
