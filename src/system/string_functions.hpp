// The date, substring, number and comparison functions that the module calls on texts.
#pragma once

#include "pc/types.hpp"
#include "system/call_site.hpp"
#include "system/temporary_strings.hpp"

namespace zant {

struct SystemServices;

// Today's date as a new 10-character text mm-dd-yyyy, read afresh at every call.
Text date_string(SystemServices& run, CallSite site);

// Up to `length` characters of `text` from position `start` (1-based), as a new text;
// the empty text when `start` lies beyond the end or `length` is 0. Error 5 for a
// negative length, then for a start below 1. Consumes `text`.
Text substring(SystemServices& run, CallSite site, Text text, Integer start, Integer length);

// The value of the number written at the start of `text` (see parse_number_text).
// Works on a temporary copy; consumes `text`.
Double parse_number(SystemServices& run, CallSite site, Text text);

// Whether both texts have the same length and bytes. Consumes first, then second.
bool strings_equal(SystemServices& run, Text first, Text second);

}  // namespace zant
