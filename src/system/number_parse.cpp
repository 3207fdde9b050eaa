// How it works: the scan runs over a window of the text that starts at the first
// non-blank character, ends at a byte 0 and holds at most 255 characters. The decimal
// form collects up to 18 significant digits and a power of ten for the last of them
// (point position, dropped digits and the exponent together). Those digits are handed
// to std::from_chars as "<digits>e<power>", which rounds the exact decimal value once to
// the nearest Double. Scaling in the wide format first and then storing as a Double
// rounds twice and can miss the nearest Double by one unit (30627061497.6361866 is such
// a value); the single exact rounding never does, and it is the same for every value the
// wide format holds exactly, whole numbers up to 2^64 included.
#include "system/number_parse.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace zant {
namespace {

constexpr std::size_t kScanLimit = 255;
constexpr std::size_t kSignificantDigits = 18;
// Exponent digits beyond this magnitude cannot change the outcome (0 or overflow), so
// the exponent saturates here and cannot overflow an int.
constexpr int kExponentCap = 100000;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the window one character at a time; '\0' stands for its end.
class Scanner {
 public:
  explicit Scanner(std::string_view window) : window_(window) {}

  char peek() const { return pos_ < window_.size() ? window_[pos_] : '\0'; }
  char peek_past_blanks() {
    while (pos_ < window_.size() && is_blank(window_[pos_])) ++pos_;
    return peek();
  }
  void advance() { ++pos_; }

 private:
  std::string_view window_;
  std::size_t pos_ = 0;
};

// What the number looked like, for the type-character rules.
struct Written {
  Double value = 0.0;
  bool as_integer = true;  // no point and no exponent
};

ErrorCode check_type_character(Scanner& scanner, const Written& number) {
  const char c = scanner.peek_past_blanks();
  if (c != '%' && c != '&') return ErrorCode::none;  // "#", "!" and the rest change nothing
  const bool long_integer = c == '&';
  const Double low = long_integer ? -2147483648.0 : -32768.0;
  const Double high = long_integer ? 2147483647.0 : 32767.0;
  if (!number.as_integer || !(number.value >= low && number.value <= high)) {
    return ErrorCode::type_mismatch;
  }
  return ErrorCode::none;
}

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::numeric_limits<int>::max();
}

// "&H1F", "&O17", "&17": the scanner stands after the "&".
ParsedNumber parse_radix_integer(Scanner& scanner) {
  std::uint64_t base = 8;
  if (const char c = scanner.peek(); c == 'H' || c == 'h') {
    base = 16;
    scanner.advance();
  } else if (c == 'O' || c == 'o') {
    scanner.advance();
  }
  std::uint64_t bits = 0;
  for (int d = digit_value(scanner.peek()); static_cast<std::uint64_t>(d) < base;
       d = digit_value(scanner.peek())) {
    bits = bits * base + static_cast<std::uint64_t>(d);
    if (bits > 0xFFFF'FFFFu) return {0.0, ErrorCode::overflow};
    scanner.advance();
  }
  std::int64_t value = static_cast<std::int64_t>(bits);
  if (bits >= 0x8000u && bits <= 0xFFFFu) {
    value -= 0x1'0000;  // the negative 16-bit number of the same bits
  } else if (bits >= 0x8000'0000u) {
    value -= 0x1'0000'0000;  // the negative 32-bit number of the same bits
  }
  const Written number{static_cast<Double>(value), true};
  if (const ErrorCode error = check_type_character(scanner, number); error != ErrorCode::none) {
    return {0.0, error};
  }
  return {number.value, ErrorCode::none};
}

// The nearest Double to digits x 10^power, rounded once; infinity on overflow.
Double decimal_to_double(const std::string& digits, int power) {
  const int leading_power = power + static_cast<int>(digits.size()) - 1;
  // Far outside the range of a Double; keeps the text below short.
  if (leading_power > 400) return std::numeric_limits<Double>::infinity();
  if (leading_power < -400) return 0.0;
  const std::string text = digits + 'e' + std::to_string(power);
  Double value = 0.0;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return leading_power > 0 ? std::numeric_limits<Double>::infinity() : 0.0;
  }
  return value;
}

ParsedNumber parse_decimal(Scanner& scanner) {
  bool negative = false;
  if (const char c = scanner.peek_past_blanks(); c == '+' || c == '-') {
    negative = c == '-';
    scanner.advance();
  }

  std::string digits;  // significant digits, the first one not 0
  int power = 0;       // power of ten of the last digit kept
  bool seen_point = false;
  Written number;
  for (char c = scanner.peek_past_blanks();; c = scanner.peek_past_blanks()) {
    if (is_digit(c)) {
      if (digits.size() < kSignificantDigits) {
        if (c != '0' || !digits.empty()) digits += c;
        if (seen_point) --power;
      } else if (!seen_point) {
        ++power;  // a dropped digit before the point still scales
      }
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      number.as_integer = false;
    } else {
      break;
    }
    scanner.advance();
  }

  if (const char c = scanner.peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    number.as_integer = false;
    scanner.advance();
    bool exponent_negative = false;
    if (const char s = scanner.peek_past_blanks(); s == '+' || s == '-') {
      exponent_negative = s == '-';
      scanner.advance();
    }
    int exponent = 0;
    for (char d = scanner.peek_past_blanks(); is_digit(d); d = scanner.peek_past_blanks()) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (d - '0');
      scanner.advance();
    }
    power += exponent_negative ? -exponent : exponent;
  }

  if (!digits.empty()) {
    const Double magnitude = decimal_to_double(digits, power);
    number.value = negative ? -magnitude : magnitude;
  }
  if (const ErrorCode error = check_type_character(scanner, number); error != ErrorCode::none) {
    return {0.0, error};
  }
  if (std::isinf(number.value)) return {0.0, ErrorCode::overflow};
  return {number.value, ErrorCode::none};
}

}  // namespace

ParsedNumber parse_number_text(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t start = 0;
  while (start < text.size() && is_blank(text[start])) ++start;
  Scanner scanner(text.substr(start, kScanLimit));
  if (scanner.peek() == '&') {
    scanner.advance();
    return parse_radix_integer(scanner);
  }
  return parse_decimal(scanner);
}

}  // namespace zant
