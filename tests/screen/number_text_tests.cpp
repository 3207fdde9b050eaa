#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "screen/number_text.hpp"

namespace zant {
namespace {

struct FormatCase {
  Single value;
  const char* text;
};

void expect_texts(const FormatCase* begin, const FormatCase* end) {
  for (const FormatCase* c = begin; c != end; ++c) {
    EXPECT_EQ(format_single(c->value), c->text) << "value " << c->value;
  }
}

// The printed examples of the number text, without print_number's trailing blank.
TEST(FormatSingle, PrintedExamples) {
  const FormatCase cases[] = {
      {1.0f, " 1"},
      {30.0f, " 30"},
      {-2.0f, "-2"},
      {0.5f, " .5"},
      {1.14f, " 1.14"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// Where plain form gives way to exponent form: e + n = 7 is plain, 8 is not; e = -7 is
// plain, -8 is not. An off-by-one prints "10000000" or ".00000012".
TEST(FormatSingle, PlainAndExponentBoundaries) {
  const FormatCase cases[] = {
      {1000000.0f, " 1000000"},  // e = 6, n = 1
      {9999999.0f, " 9999999"},  // e = 0, n = 7
      {123456.7f, " 123456.7"},  // e = -1, n = 7
      {100.0f, " 100"},
      {-0.5f, "-.5"},
      {0.1234567f, " .1234567"},       // e = -7, e + n = 0
      {0.000001f, " .000001"},         // e = -6, n = 1
      {0.0000012f, " .0000012"},       // e = -7, n = 2
      {0.00000012f, " 1.2E-07"},       // e = -8
      {0.01234567f, " 1.234567E-02"},  // e = -8 although the value is above .01
      {-123456789.0f, "-1.234568E+08"},
      {1e20f, " 1E+20"},
      {1e-20f, " 1E-20"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// Rounding to 7 digits: the 8th digit decides, half-up, with a carry to the left that
// can leave a single 1 one decade up and so change the form.
TEST(FormatSingle, RoundsToSevenDigitsWithCarry) {
  const FormatCase cases[] = {
      {1234567.5f, " 1234568"},    // 8th digit exactly 5 rounds up
      {1234567.375f, " 1234567"},  // 8th digit 3 rounds down
      {0.1f, " .1"},               // .100000001490116: trailing zeros dropped
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {1.9999999f, " 2"},           // 1.9999998807907: carry through six 9s
      {9999999.5f, " 1E+07"},       // stored as 10000000
      {9.99999975e-05f, " .0001"},  // 9.9999997473787516e-05: carry into plain form
      {9.99999972e-10f, " 1E-09"},  // carry raises the exponent
      {9.9999998e+10f, " 1E+11"},   // 99999997952
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// The ends of the Single range, denormals included, and the values with no digits.
TEST(FormatSingle, RangeEndsAndSpecialValues) {
  constexpr Single kInf = std::numeric_limits<Single>::infinity();
  constexpr Single kNan = std::numeric_limits<Single>::quiet_NaN();
  const FormatCase cases[] = {
      {std::numeric_limits<Single>::max(), " 3.402823E+38"},
      {-std::numeric_limits<Single>::max(), "-3.402823E+38"},
      {std::numeric_limits<Single>::min(), " 1.175494E-38"},
      {std::bit_cast<Single>(std::uint32_t{0x007FFFFF}), " 1.175494E-38"},  // largest denormal
      {1e-40f, " 9.999946E-41"},  // a denormal keeps only 17 bits: 9.99994610111476e-41
      {std::numeric_limits<Single>::denorm_min(), " 1.401298E-45"},
      {-std::numeric_limits<Single>::denorm_min(), "-1.401298E-45"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {kInf, " INF"},
      {-kInf, "-INF"},
      {kNan, " NAN"},
      {-kNan, "-NAN"},
      {std::bit_cast<Single>(std::uint32_t{0x7F800001}), " NAN"},  // signalling
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// A sweep over the bit patterns of every exponent: the text must be well formed, read
// back within half a unit of its 7th digit, and carry no trailing zero digit.
TEST(FormatSingle, EveryExponentReadsBackWithinHalfAUnit) {
  for (std::uint64_t bits = 0; bits < 0x1'0000'0000u; bits += 40'009) {
    const auto value = std::bit_cast<Single>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value) || value == 0.0f) continue;
    const std::string text = format_single(value);
    SCOPED_TRACE(text);
    ASSERT_GE(text.size(), 2u);
    ASSERT_LE(text.size(), 13u);  // "-1.234567E-45"
    EXPECT_EQ(text[0], value < 0 ? '-' : ' ');

    const std::string_view body = std::string_view(text).substr(1);
    double read = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), read);
    ASSERT_EQ(error, std::errc());
    ASSERT_EQ(end, body.data() + body.size());

    // Digits after a point, and the digits before an E, end in a non-zero digit.
    const std::size_t mark = body.find('E');
    const std::string_view mantissa = body.substr(0, mark);
    if (mantissa.find('.') != std::string_view::npos || mark != std::string_view::npos) {
      EXPECT_TRUE(mantissa.back() >= '1' && mantissa.back() <= '9');
    }

    const double magnitude = std::fabs(static_cast<double>(value));
    const double unit = std::pow(10.0, std::floor(std::log10(magnitude)) - 6);
    EXPECT_LE(std::fabs(read - magnitude), unit * 0.5000001);
  }
}

}  // namespace
}  // namespace zant
