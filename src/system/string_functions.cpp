/*
 * Builds, cuts, reads and compares texts for the module, consuming each text argument on every
 * path that returns. New texts come from the run's temporary strings, and reading a number is left
 * to parse_number_text. Raising an error releases all temporary strings, so substring can raise
 * without consuming its argument first.
 */
#include "system/string_functions.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "system/number_parse.hpp"
#include "system/run_time_error.hpp"
#include "system/system_services.hpp"

namespace zant {

namespace {

void put_two_digits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

Text date_string(SystemServices& run, CallSite site) {
  const CalendarDate date = run.platform.os.today();
  // The year always takes four digits, so the text keeps its 10 characters for every
  // year a clock can report (clamped to 0 to 9999).
  const int year = std::clamp(date.year, 0, 9999);
  std::array<char, 10> text{};
  put_two_digits(&text[0], std::clamp(date.month, 0, 99));
  text[2] = '-';
  put_two_digits(&text[3], std::clamp(date.day, 0, 99));
  text[5] = '-';
  put_two_digits(&text[6], year / 100);
  put_two_digits(&text[8], year % 100);
  return run.strings.make(run, site, std::string_view(text.data(), text.size()));
}

Text substring(SystemServices& run, CallSite site, Text text, Integer start, Integer length) {
  if (length < 0 || start < 1) {
    raise_run_time_error(run, site, ErrorCode::illegal_function_call);
  }
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= text.bytes.size() || length == 0) {
    run.strings.consume(text);
    return Text{};
  }
  // The bytes are copied out first because consume clears the storage that the view points into.
  // Consuming before make lets the result take over the argument's slot even when all 20 are in
  // use.
  const std::string piece(text.bytes.substr(first, static_cast<std::size_t>(length)));
  run.strings.consume(text);
  return run.strings.make(run, site, piece);
}

Double parse_number(SystemServices& run, CallSite site, Text text) {
  // A temporary argument still holds its slot here, so the copy needs a second free one and string
  // space for the same bytes again.
  const Text copy = run.strings.make(run, site, text.bytes);
  run.strings.consume(text);
  const ParsedNumber parsed = parse_number_text(copy.bytes);
  run.strings.consume(copy);
  if (parsed.error != ErrorCode::none) raise_run_time_error(run, site, parsed.error);
  return parsed.value;
}

bool strings_equal(SystemServices& run, Text first, Text second) {
  const bool equal = first.bytes == second.bytes;
  run.strings.consume(first);
  run.strings.consume(second);
  return equal;
}

}  // namespace zant
