// Fuzzes format_single over every class of Single bit pattern: zeros, denormals, normal
// numbers of every exponent, infinities and NaNs.
//
// The first four bytes of the input are the bits of the Single (little-endian); a fifth
// byte, when there is one, replaces the 8-bit exponent field, so that every exponent,
// 0 (denormals) and 255 (infinities, NaNs) included, is one byte away. Properties:
//  - the text is short and well formed: the sign character, then only digits, "." and an
//    exponent part, at most 13 characters; infinities and NaNs are " INF", "-INF",
//    " NAN", "-NAN";
//  - the sign character is '-' exactly for negative non-zero values (and NaNs with the
//    sign bit), and negating the value changes nothing but the sign;
//  - read back by parse_number_text, the text gives exactly the Double nearest to the
//    value rounded to 7 significant digits, where that rounding is the printed rule: the
//    decimal expansion to 16 significant digits (correctly rounded, as printf gives it),
//    then half-up at the 8th digit with the carry running left.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.hpp"
#include "screen/number_text.hpp"
#include "system/number_parse.hpp"

namespace zant::fuzz {
namespace {

float single_from_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The magnitude rounded to 7 significant digits, as the nearest Double.
double rounded_to_seven_digits(float magnitude) {
  char expansion[40];
  // "d.ddddddddddddddde[+-]XX": 16 significant digits.
  std::snprintf(expansion, sizeof expansion, "%.15e", static_cast<double>(magnitude));
  std::string digits;
  digits += expansion[0];
  digits.append(expansion + 2, 15);
  int exponent = std::atoi(std::strchr(expansion, 'e') + 1);

  std::string kept = digits.substr(0, 7);
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
      kept[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept = "1000000";
      ++exponent;
    }
  }
  const std::string decimal =
      kept.substr(0, 1) + "." + kept.substr(1) + "e" + std::to_string(exponent);
  return std::strtod(decimal.c_str(), nullptr);
}

void check_form(const std::string& text, float value) {
  if (text.empty() || text.size() > 13) property_failed("text of bad length: [" + text + "]");
  const bool minus = text[0] == '-';
  if (!minus && text[0] != ' ') property_failed("no sign character: [" + text + "]");
  const bool negative = std::signbit(value) && value != 0.0f;
  if (minus != negative) property_failed("wrong sign character: [" + text + "]");
  if (std::isnan(value) || std::isinf(value)) {
    if (text.substr(1) != (std::isnan(value) ? "NAN" : "INF")) {
      property_failed("not a number or infinity printed as [" + text + "]");
    }
    return;
  }
  const std::size_t mark = text.find('E');
  const std::string mantissa = text.substr(1, mark == std::string::npos ? mark : mark - 1);
  int digits = 0;
  int points = 0;
  for (const char c : mantissa) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      property_failed("stray character in [" + text + "]");
    }
  }
  if (digits < 1 || digits > 7 || points > 1) property_failed("bad digits in [" + text + "]");
  if (mark != std::string::npos) {
    const std::string exponent = text.substr(mark + 1);
    if (exponent.size() != 3 || (exponent[0] != '+' && exponent[0] != '-') ||
        exponent.find_first_not_of("0123456789", 1) != std::string::npos) {
      property_failed("bad exponent part in [" + text + "]");
    }
  }
}

}  // namespace
}  // namespace zant::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zant;
  using namespace zant::fuzz;
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4 && i < size; ++i) bits |= std::uint32_t{data[i]} << (8 * i);
  if (size >= 5) bits = (bits & 0x807FFFFFu) | (std::uint32_t{data[4]} << 23);
  const float value = single_from_bits(bits);

  const std::string text = format_single(value);
  check_form(text, value);
  if (!std::isnan(value) && value != 0.0f) {
    const std::string negated = format_single(-value);
    if (negated.substr(1) != text.substr(1)) {
      property_failed("[" + text + "] and its negation [" + negated +
                      "] differ in more than the sign");
    }
  }
  if (std::isnan(value) || std::isinf(value)) return 0;

  const ParsedNumber read_back = parse_number_text(text);
  require(read_back.error == ErrorCode::none, "a printed number reads back without error");
  const double magnitude = value == 0.0f ? 0.0 : rounded_to_seven_digits(std::fabs(value));
  const double expected = std::signbit(value) && value != 0.0f ? -magnitude : magnitude;
  if (bits_of(read_back.value) != bits_of(expected)) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "bits %08X printed as [%s] read back as %.17g, not %.17g",
                  static_cast<unsigned>(bits), text.c_str(), read_back.value, expected);
    property_failed(detail);
  }
  return 0;
}
