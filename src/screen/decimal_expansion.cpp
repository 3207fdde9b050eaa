// How it works: a Single is m x 2^e with m below 2^24 and e from -149 to 104. For e >= 0
// the value is the integer m x 2^e; for e < 0 it is m x 5^-e divided by 10^-e. That
// integer (at most 113 decimal digits) is built in limbs of nine decimal digits, written
// out, and rounded to 16 digits. No tables and no floating-point arithmetic: the digits
// are those of the exact value, whatever the machine.
#include "screen/decimal_expansion.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zant {
namespace {

constexpr std::uint32_t kLimbBase = 1'000'000'000;
// 2^24 x 5^149 is below 10^113: thirteen limbs; 2^24 x 2^104 is below 10^39.
constexpr std::size_t kLimbs = 13;

// The exact value as decimal digits, most significant first, and the number of them that
// stand after the decimal point.
struct ExactDigits {
  std::string digits;
  int fraction_digits = 0;
};

ExactDigits exact_digits(Single magnitude) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto biased_exponent = static_cast<int>((bits >> 23) & 0xFFU);
  std::uint32_t mantissa = bits & 0x7F'FFFFU;
  int exponent = -149;
  if (biased_exponent != 0) {
    mantissa |= 0x80'0000U;
    exponent = biased_exponent - 150;
  }

  std::array<std::uint32_t, kLimbs> limbs{};  // least significant first
  limbs[0] = mantissa;
  std::size_t used = 1;
  // Multiplies by 2 or 5 as often as the exponent says, up to 2^29 or 5^12 at a time, so
  // that a limb times the multiplier plus a carry stays within 64 bits.
  const bool halves = exponent < 0;
  int remaining = std::abs(exponent);
  const int most_at_once = halves ? 12 : 29;
  while (remaining > 0) {
    const int now = remaining < most_at_once ? remaining : most_at_once;
    std::uint64_t multiplier = 1;
    for (int i = 0; i < now; ++i) multiplier *= halves ? 5U : 2U;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t product = limbs[i] * multiplier + carry;
      limbs[i] = static_cast<std::uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    while (carry != 0) {
      limbs[used++] = static_cast<std::uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
    remaining -= now;
  }

  ExactDigits out;
  out.fraction_digits = halves ? -exponent : 0;
  out.digits = std::to_string(limbs[used - 1]);
  for (std::size_t i = used - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    out.digits.append(9 - limb.size(), '0');
    out.digits += limb;
  }
  return out;
}

}  // namespace

SixteenDigits sixteen_digits(Single magnitude) {
  const ExactDigits exact = exact_digits(magnitude);
  const std::string& all = exact.digits;
  SixteenDigits out;
  out.digits.fill('0');
  // The integer has no leading zeros: its first digit is the first significant one.
  out.leading_exponent = static_cast<int>(all.size()) - 1 - exact.fraction_digits;
  const std::size_t kept = all.size() < out.digits.size() ? all.size() : out.digits.size();
  all.copy(out.digits.data(), kept);
  if (all.size() <= out.digits.size()) return out;

  // Rounded at the 17th digit: up above one half, down below it, to even at it.
  const std::string_view dropped = std::string_view(all).substr(out.digits.size());
  const bool above_half =
      dropped.front() > '5' ||
      (dropped.front() == '5' && dropped.find_first_not_of('0', 1) != std::string_view::npos);
  const bool at_half = dropped.front() == '5' && !above_half;
  const bool odd = ((out.digits.back() - '0') & 1) != 0;
  if (!above_half && !(at_half && odd)) return out;
  std::size_t i = out.digits.size();
  while (i > 0 && out.digits[i - 1] == '9') out.digits[--i] = '0';
  if (i > 0) {
    ++out.digits[i - 1];
  } else {
    out.digits.front() = '1';  // 9999999999999999 rounded up: one decade higher
    ++out.leading_exponent;
  }
  return out;
}

}  // namespace zant
