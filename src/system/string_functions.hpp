// The date, substring, number and comparison functions that the module calls on texts.
#pragma once

#include "system/call_site.hpp"
#include "system/temporary_strings.hpp"
#include "system/types.hpp"

namespace zant {

struct Run;

// Today's date as a new 10-character text mm-dd-yyyy, read afresh at every call.
Text date_string(Run& run, CallSite site);

// Up to `length` characters of `text` from position `start` (1-based), as a new text;
// the empty text when `start` lies beyond the end or `length` is 0. Error 5 for a
// negative length, then for a start below 1. Consumes `text`.
Text substring(Run& run, CallSite site, Text text, Integer start, Integer length);

// The value of the number written at the start of `text` (see parse_number_text),
// delivered through the run's result slot. Works on a temporary copy; consumes `text`.
Double parse_number(Run& run, CallSite site, Text text);

// Whether both texts have the same length and bytes. Consumes first, then second.
bool strings_equal(Run& run, Text first, Text second);

}  // namespace zant
