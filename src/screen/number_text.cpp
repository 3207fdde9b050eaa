// How it works: the Single's decimal expansion to 16 significant digits, correctly
// rounded from its exact value (sixteen_digits), is rounded half-up to 7 significant
// digits with a carry to the left; a carry out of the leading digit leaves the single
// digit 1 one decade higher. After the trailing zeros
// are dropped the magnitude is D x 10^e, where D has n digits and e is the power of
// ten of its last digit, and the layout follows from n and e alone. Denormals need no
// special case: their expansion is as exact as any other.
#include "screen/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/decimal_expansion.hpp"

namespace zant {
namespace {

constexpr int kPrintedDigits = 7;

// A positive finite magnitude as D x 10^e.
struct DecimalDigits {
  std::string digits;     // D: 1 to 7 digits, leading digit first, no trailing zeros
  int last_exponent = 0;  // e: the power of ten of the last digit
};

DecimalDigits round_to_printed_digits(Single magnitude) {
  const SixteenDigits expansion = sixteen_digits(magnitude);
  int leading_exponent = expansion.leading_exponent;

  DecimalDigits out{std::string(expansion.digits.data(), kPrintedDigits), 0};
  if (expansion.digits[kPrintedDigits] >= '5') {
    std::size_t i = out.digits.size();
    while (i > 0 && out.digits[i - 1] == '9') out.digits[--i] = '0';
    if (i > 0) {
      ++out.digits[i - 1];
    } else {
      // 9999999 rounded up: all zeros now; a leading 1 one decade higher.
      out.digits.front() = '1';
      ++leading_exponent;
    }
  }
  const std::size_t last_nonzero = out.digits.find_last_not_of('0');
  out.digits.resize(last_nonzero + 1);
  out.last_exponent = leading_exponent - static_cast<int>(out.digits.size()) + 1;
  return out;
}

}  // namespace

std::string format_single(Single value) {
  std::string text(1, std::signbit(value) ? '-' : ' ');
  if (std::isnan(value)) return text + "NAN";
  if (std::isinf(value)) return text + "INF";
  if (value == 0.0f) return " 0";  // negative zero included

  // A whole number of at most seven digits is its own seven-digit rounding: its plain
  // form is just its decimal digits. The page prints only such numbers.
  const float magnitude = std::fabs(value);
  // (Below 1e7 the conversion to an integer is exact, and so is the test of wholeness by
  // it, with no call into the maths library.)
  if (magnitude < 1e7f && magnitude == static_cast<float>(static_cast<std::uint32_t>(magnitude))) {
    char digits[8];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(magnitude)).ptr;
    return text.append(digits, end);
  }

  const DecimalDigits decimal = round_to_printed_digits(std::fabs(value));
  const std::string_view digits = decimal.digits;
  const int n = static_cast<int>(digits.size());
  const int e = decimal.last_exponent;

  if (std::abs(e) <= kPrintedDigits && e + n <= kPrintedDigits) {
    if (e + n <= 0) {
      text += '.';
      text.append(static_cast<std::size_t>(-(e + n)), '0');
      text += digits;
    } else if (e >= 0) {
      text += digits;
      text.append(static_cast<std::size_t>(e), '0');
    } else {
      const auto whole_digits = static_cast<std::size_t>(e + n);
      text += digits.substr(0, whole_digits);
      text += '.';
      text += digits.substr(whole_digits);
    }
    return text;
  }

  text += digits.front();
  if (n > 1) {
    text += '.';
    text += digits.substr(1);
  }
  const int x = e + n - 1;
  const int x_magnitude = std::abs(x);
  text += 'E';
  text += x < 0 ? '-' : '+';
  // A Single stays within 10^-45 to 10^38, so the third digit is never needed here; it
  // keeps the layout right for any exponent.
  if (x_magnitude >= 100) text += static_cast<char>('0' + x_magnitude / 100);
  text += static_cast<char>('0' + x_magnitude / 10 % 10);
  text += static_cast<char>('0' + x_magnitude % 10);
  return text;
}

}  // namespace zant
