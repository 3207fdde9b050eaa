#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "screen/decimal_expansion.hpp"

namespace zant {
namespace {

// "d.ddddddddddddddde[+-]x" as digits and exponent, from the C++ library's own
// correctly rounded conversion of the widened Double.
SixteenDigits library_digits(float magnitude) {
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                                 std::chars_format::scientific, 15)
                       .ptr;
  SixteenDigits out;
  out.digits[0] = text[0];
  std::copy(text + 2, text + 17, out.digits.begin() + 1);
  std::from_chars(text + 18 + (text[18] == '+' ? 1 : 0), end, out.leading_exponent);
  return out;
}

std::string shown(const SixteenDigits& d) {
  return std::string(d.digits.data(), d.digits.size()) + "e" + std::to_string(d.leading_exponent);
}

TEST(SixteenDigits, ExactValuesRounded) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {1.0f, "1000000000000000e0"},
      {0.15f, "1500000059604645e-1"},  // 0.1500000059604644775390625
      {16777216.0f, "1677721600000000e7"},
      {std::numeric_limits<float>::max(), "3402823466385289e38"},
      {std::numeric_limits<float>::min(), "1175494350822288e-38"},
      {std::numeric_limits<float>::denorm_min(), "1401298464324817e-45"},
      // 512.00006103515625 has 17 digits and ends in 5: a tie, to the even 2.
      {std::bit_cast<float>(0x4400'0001U), "5120000610351562e2"},
      // 512.0001220703125: 16 digits, nothing to round.
      {std::bit_cast<float>(0x4400'0002U), "5120001220703125e2"},
      // 512.00018310546875: a tie, up to the even 4.
      {std::bit_cast<float>(0x4400'0003U), "5120001831054688e2"},
      // 2^63 = 9223372036854775808: up across no carry; 2^-1 exactly.
      {9223372036854775808.0f, "9223372036854776e18"},
      {0.5f, "5000000000000000e-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(sixteen_digits(c.value)), c.expected) << c.value;
    EXPECT_EQ(shown(sixteen_digits(c.value)), shown(library_digits(c.value))) << c.value;
  }
}

// Against the library's conversion across every exponent, denormals included: a stride
// through the positive bit patterns that is prime, so that every exponent and many
// mantissa endings come up, and the patterns either side of each power of two.
TEST(SixteenDigits, AgreeWithTheLibraryAcrossTheRange) {
  const std::uint32_t largest = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
  int differences = 0;
  const auto check = [&](std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    if (shown(sixteen_digits(value)) != shown(library_digits(value)) && ++differences <= 5) {
      ADD_FAILURE() << "bits " << std::hex << bits << ": " << shown(sixteen_digits(value))
                    << " against " << shown(library_digits(value));
    }
  };
  for (std::uint32_t bits = 1; bits <= largest; bits += 40'009) check(bits);
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (const std::uint32_t mantissa : {0x00'0000U, 0x00'0001U, 0x7F'FFFFU, 0x40'0000U}) {
      const std::uint32_t bits = exponent << 23 | mantissa;
      if (bits != 0) check(bits);
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace zant
