// Fuzzes parse_number_text on arbitrary bytes against a model of its contract.
//
// How it works: the model reads the same window (cut at a byte 0, leading blanks
// skipped, at most 255 characters), and for the decimal form drops every blank inside
// it, which the contract makes transparent. The digits of the mantissa past the 18th
// significant one become zeros, and the C library's correctly rounded strtod gives the
// Double nearest to the decimal value that is left. The "&" forms are read digit by digit
// into 64 bits. The type characters are then checked as the contract says. Value (bit
// for bit, so +0 and -0 differ) and error must equal the model's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "system/number_parse.hpp"

namespace zant::fuzz {
namespace {

constexpr std::size_t kWindow = 255;
constexpr std::size_t kSignificantDigits = 18;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

ErrorCode type_character_error(char c, bool written_as_integer, double value) {
  if (c == '%') {
    return written_as_integer && value >= -32768.0 && value <= 32767.0 ? ErrorCode::none
                                                                       : ErrorCode::type_mismatch;
  }
  if (c == '&') {
    return written_as_integer && value >= -2147483648.0 && value <= 2147483647.0
               ? ErrorCode::none
               : ErrorCode::type_mismatch;
  }
  return ErrorCode::none;
}

ParsedNumber model_radix(std::string_view window) {
  std::size_t pos = 1;  // after the "&"
  unsigned base = 8;
  if (pos < window.size() && (window[pos] == 'H' || window[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < window.size() && (window[pos] == 'O' || window[pos] == 'o')) {
    ++pos;
  }
  std::uint64_t bits = 0;
  for (; pos < window.size(); ++pos) {
    const char c = window[pos];
    unsigned digit = 99;
    if (is_digit(c)) digit = static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (digit >= base) break;
    bits = bits * base + digit;
    if (bits > 0xFFFFFFFFu) return {0.0, ErrorCode::overflow};
  }
  double value = static_cast<double>(bits);
  if (bits >= 0x8000u && bits <= 0xFFFFu) value -= 65536.0;
  if (bits >= 0x80000000u) value -= 4294967296.0;
  while (pos < window.size() && is_blank(window[pos])) ++pos;
  const char next = pos < window.size() ? window[pos] : '\0';
  if (const ErrorCode error = type_character_error(next, true, value); error != ErrorCode::none) {
    return {0.0, error};
  }
  return {value, ErrorCode::none};
}

ParsedNumber model_decimal(std::string_view window) {
  std::string text;
  for (const char c : window) {
    if (!is_blank(c)) text += c;
  }
  std::size_t pos = 0;
  const auto peek = [&] { return pos < text.size() ? text[pos] : '\0'; };

  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    ++pos;
  }
  std::string whole;
  std::string fraction;
  bool point = false;
  for (;; ++pos) {
    const char c = peek();
    if (is_digit(c)) {
      (point ? fraction : whole) += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  bool exponent_letter = false;
  long exponent = 0;
  if (const char c = peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    exponent_letter = true;
    ++pos;
    bool exponent_negative = false;
    if (peek() == '+' || peek() == '-') {
      exponent_negative = peek() == '-';
      ++pos;
    }
    // Any exponent beyond a million decides between zero and overflow alone.
    for (; is_digit(peek()); ++pos) {
      if (exponent < 1000000) exponent = exponent * 10 + (peek() - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }

  // Significant digits past the 18th only scale: they count as zeros.
  std::size_t significant = 0;
  bool any_nonzero = false;
  for (std::string* part : {&whole, &fraction}) {
    for (char& c : *part) {
      if (c != '0') any_nonzero = true;
      if (!any_nonzero) continue;
      if (++significant > kSignificantDigits) c = '0';
    }
  }
  double value = 0.0;
  if (any_nonzero) {
    const std::string decimal =
        (whole.empty() ? "0" : whole) + "." + fraction + "e" + std::to_string(exponent);
    value = std::strtod(decimal.c_str(), nullptr);
    if (negative) value = -value;
  }
  const bool written_as_integer = !point && !exponent_letter;
  if (const ErrorCode error = type_character_error(peek(), written_as_integer, value);
      error != ErrorCode::none) {
    return {0.0, error};
  }
  if (std::isinf(value)) return {0.0, ErrorCode::overflow};
  return {value, ErrorCode::none};
}

ParsedNumber model(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t start = 0;
  while (start < text.size() && is_blank(text[start])) ++start;
  const std::string_view window = text.substr(start, kWindow);
  if (!window.empty() && window.front() == '&') return model_radix(window);
  return model_decimal(window);
}

std::string describe(const ParsedNumber& number) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (error %d)", number.value,
                static_cast<int>(number.error));
  return text;
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace
}  // namespace zant::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zant;
  using namespace zant::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ParsedNumber got = parse_number_text(text);
  const ParsedNumber expected = model(text);
  if (got.error != expected.error || bits_of(got.value) != bits_of(expected.value)) {
    property_failed("parse_number_text gave " + describe(got) + ", the model " +
                    describe(expected));
  }
  require(std::isfinite(got.value), "a parsed value is always finite");
  return 0;
}
