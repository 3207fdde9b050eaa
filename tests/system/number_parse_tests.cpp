#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "system/number_parse.hpp"

namespace zant {
namespace {

using namespace std::string_view_literals;

struct ParseCase {
  std::string_view text;
  Double value;
  ErrorCode error = ErrorCode::none;
};

// Compares bit for bit, so that -0 against +0 and a neighbouring Double both fail.
void expect_parse(std::string_view text, Double value, ErrorCode error) {
  const ParsedNumber got = parse_number_text(text);
  SCOPED_TRACE(testing::Message() << "text [" << text << "]");
  EXPECT_EQ(static_cast<int>(got.error), static_cast<int>(error));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.value), std::bit_cast<std::uint64_t>(value))
      << "got " << got.value << ", want " << value;
}

void expect_cases(const ParseCase* begin, const ParseCase* end) {
  for (const ParseCase* c = begin; c != end; ++c) expect_parse(c->text, c->value, c->error);
}

constexpr ErrorCode kOverflow = ErrorCode::overflow;
constexpr ErrorCode kTypeMismatch = ErrorCode::type_mismatch;

TEST(ParseNumber, DocumentedExamples) {
  const ParseCase cases[] = {
      {"07", 7.0},
      {"  31", 31.0},
      {"1 2", 12.0},
      {"-3.5E1", -35.0},
      {"12abc", 12.0},
      {"abc", 0.0},
      {"", 0.0},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"1e2", 100.0},
      {"1E", 1.0},
      {"12%", 12.0},
      {"1.5%", 0.0, kTypeMismatch},
      {"1E400", 0.0, kOverflow},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Blanks are skipped everywhere inside the number; a sign counts only at the start of
// the mantissa or of the exponent. A scanner that stops at a blank reads "1 . 5" as 1.
TEST(ParseNumber, BlanksSignsAndWhereTheNumberEnds) {
  const ParseCase cases[] = {
      {"\t\n\r 5", 5.0}, {"- 5", -5.0},        {"+7", 7.0},  {"1 . 5", 1.5}, {"1 E 2", 100.0},
      {"1E - 2", 0.01},  {"+-5", 0.0},         {"--1", 0.0}, {"1-2", 1.0},   {"1E+-5", 1.0},
      {"1E2.5", 100.0},  {"1E2E3", 100.0},     {"   ", 0.0}, {"x1", 0.0},    {"1,5", 1.0},
      {"\v5", 0.0},      {"2 5 6 x 7", 256.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, ExponentForms) {
  const ParseCase cases[] = {
      {"1D2", 100.0},
      {"1d-2", 0.01},
      {"2.5e+3", 2500.0},
      {"1E+", 1.0},
      {"1E-", 1.0},
      {"1.E1", 10.0},
      {"E5", 0.0},
      {".", 0.0},
      {"5E-1", 0.5},
      {"1E0000000000000000000000000000002", 100.0},
      {"1E99999999999999", 0.0, kOverflow},
      {"1E-99999999999999", 0.0},
      {"0E99999999", 0.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// A zero mantissa is +0 whatever its sign; a non-zero one that underflows keeps it.
TEST(ParseNumber, SignOfZero) {
  const ParseCase cases[] = {
      {"-0", 0.0}, {"-0.0E5", 0.0}, {"-", 0.0}, {"-.", 0.0}, {"-1E-400", -0.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

TEST(ParseNumber, ByteZeroEndsTheText) {
  const ParseCase cases[] = {
      {"1\0"
       "2"sv,
       1.0},
      {"\0"
       "5"sv,
       0.0},
      {" \0 7"sv, 0.0},
      {"12\0%"sv, 12.0},
      {"1.5\0%"sv, 1.5},
      {"&H1\0F"sv, 1.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Each result is the Double nearest the decimal value. Rounding to the wide format first
// and then to a Double misses the first two by one unit; so does scaling the 18 digits
// by a power of ten in the wide format for the next two.
TEST(ParseNumber, RoundsOnceToTheNearestDouble) {
  const ParseCase cases[] = {
      {"30627061497.6361866", 30627061497.6361866},
      {"542581139831263999E-26", 542581139831263999e-26},
      {"861017259566398754E4", 861017259566398754e4},
      {"767916083848079147000", 767916083848079147000.0},
      {"0.1", 0.1},
      {"3.14159", 3.14159},
      {"1E23", 1e23},
      {"8.98846567431158E307", 8.98846567431158e307},
      {"123456789012345678", 123456789012345678.0},
      {"9007199254740993", 9007199254740992.0},  // halfway: ties to even
      {"9007199254740995", 9007199254740996.0},
      {"1.7976931348623157E308", std::numeric_limits<Double>::max()},
      {"1.7976931348623158E308", std::numeric_limits<Double>::max()},  // rounds down
      {"1.797693134862316E308", 0.0, kOverflow},                       // rounds to infinity
      {"-1E400", 0.0, kOverflow},
      {"2.2250738585072014E-308", std::numeric_limits<Double>::min()},
      {"2.2250738585072011E-308", 2.2250738585072011e-308},  // largest denormal
      {"4.9406564584124654E-324", std::numeric_limits<Double>::denorm_min()},
      {"2.4703282292062328E-324", std::numeric_limits<Double>::denorm_min()},  // above half
      {"2.4703282292062327E-324", 0.0},                                        // below half
      {"1E-400", 0.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Only the first 18 significant digits count; later ones scale before the point and
// vanish after it. Counting all digits, or counting leading zeros, changes these.
TEST(ParseNumber, EighteenSignificantDigits) {
  const ParseCase cases[] = {
      // 9007199254740993.0001 is just above a halfway point; its first 18 digits are on it.
      {"9007199254740993.0001", 9007199254740992.0},
      {"0000000009007199254740993.0001", 9007199254740992.0},
      {"0.000000000000000000001234567890123456789", 1.23456789012345678e-21},
      // 73786976294838214657 = 2^66 + 2^13 + 1 would round up; ...146 x 100 rounds down.
      {"73786976294838214657", 73786976294838206464.0},
      {"1000000000000000000000000000000", 1e30},
      {"100000000000000000.5", 100000000000000000.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// "%" wants an integer in 16 bits, "&" one in 32 bits; "#" and "!" accept anything.
TEST(ParseNumber, TypeCharacters) {
  const ParseCase cases[] = {
      {"32767%", 32767.0},
      {"-32768%", -32768.0},
      {"32768%", 0.0, kTypeMismatch},
      {"-32769%", 0.0, kTypeMismatch},
      {"1.0%", 0.0, kTypeMismatch},
      {"1E2%", 0.0, kTypeMismatch},
      {"12 %", 12.0},
      {"12% junk", 12.0},
      {"12x%", 12.0},  // not right after the number
      {"%", 0.0},
      {"2147483647&", 2147483647.0},
      {"-2147483648&", -2147483648.0},
      {"2147483648&", 0.0, kTypeMismatch},
      {"1.5&", 0.0, kTypeMismatch},
      {"123456789012345678901%", 0.0, kTypeMismatch},
      {"1.5#", 1.5},
      {"1.5!", 1.5},
      {"1E400#", 0.0, kOverflow},
      {"1E400%", 0.0, kTypeMismatch},  // the type character is checked first
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// Hexadecimal and octal integers: no blanks inside, 32 bits of value, and 8000h to FFFFh
// are the negative 16-bit numbers.
TEST(ParseNumber, HexadecimalAndOctalForms) {
  const ParseCase cases[] = {
      {"&H1F", 31.0},
      {"&h1f", 31.0},
      {"  &HaB", 171.0},
      {"&O17", 15.0},
      {"&o17", 15.0},
      {"&17", 15.0},
      {"&H7FFF", 32767.0},
      {"&H8000", -32768.0},
      {"&HFFFF", -1.0},
      {"&H10000", 65536.0},
      {"&H7FFFFFFF", 2147483647.0},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF", -1.0},
      {"&H0000000000000001", 1.0},
      {"&H100000000", 0.0, kOverflow},
      {"&37777777777", -1.0},
      {"&40000000000", 0.0, kOverflow},
      {"&", 0.0},
      {"&H", 0.0},
      {"&O", 0.0},
      {"&8", 0.0},
      {"&O9", 0.0},
      {"&HG", 0.0},
      {"&H 1F", 0.0},
      {"&H1 F", 1.0},
      {"& H1", 0.0},
      {"-&H10", 0.0},
      {"&HFFFF%", -1.0},
      {"&H10000%", 0.0, kTypeMismatch},
      {"&H1F&", 31.0},
      {"&H1F#", 31.0},
  };
  expect_cases(std::begin(cases), std::end(cases));
}

// The scan sees 255 characters from the first non-blank one; leading blanks are free.
TEST(ParseNumber, ScanStopsAfter255Characters) {
  const std::string blanks_253(253, ' ');
  const std::string blanks_254(254, ' ');
  const struct {
    std::string text;
    Double value;
    ErrorCode error;
  } cases[] = {
      {std::string(300, ' ') + "5", 5.0, ErrorCode::none},
      {"1" + blanks_253 + "2", 12.0, ErrorCode::none},  // the '2' is the 255th character
      {"1" + blanks_254 + "2", 1.0, ErrorCode::none},
      {"1" + std::string(254, '0'), 1e254, ErrorCode::none},
      {"1" + std::string(400, '0'), 1e254, ErrorCode::none},
      {"1.5" + std::string(251, ' ') + "%", 0.0, kTypeMismatch},
      {"1.5" + std::string(252, ' ') + "%", 1.5, ErrorCode::none},
      {"1" + std::string(251, ' ') + "E400", 1e40, ErrorCode::none},  // "E40" is seen
      {"-" + std::string(254, ' ') + "1", 0.0, ErrorCode::none},
  };
  for (const auto& c : cases) expect_parse(c.text, c.value, c.error);
}

}  // namespace
}  // namespace zant
