// Reading the number written at the start of a text.
#pragma once

#include <string_view>

#include "pc/types.hpp"
#include "system/error_code.hpp"

namespace zant {

// The value of a parse, or the run-time error it raises (value 0 then).
struct ParsedNumber {
  Double value;
  ErrorCode error;  // ErrorCode::none on success
};

// Reads the number at the start of text and ignores the rest:
//  - blanks (space, tab, line feed, carriage return) are skipped before the number and
//    anywhere inside it; a byte 0 ends the text; at most 255 characters are looked at,
//    counted from the first non-blank one;
//  - decimal form: optional sign, digits with at most one point, optional exponent (E or
//    D in either case, optional sign, digits; a letter without digits means exponent 0).
//    The first 18 significant digits count, later ones only scale. The result is the
//    Double nearest to that decimal value; a text without mantissa digits, or a zero
//    mantissa, gives +0; values too small for a Double go to a denormal or to zero;
//  - "&H" hexadecimal and "&O" or "&" octal integers, digits read without skipping
//    blanks, as a 32-bit two's-complement value, except that 8000h to FFFFh give the
//    negative 16-bit number of the same bits; no digits gives 0;
//  - a type character after the number: "#" and "!" change nothing, "%" and "&" need an
//    integer (no point, no exponent) within 16 or 32 bits, else type_mismatch. The type
//    character is checked before the magnitude;
//  - overflow when the magnitude rounds beyond the largest finite Double, or when an
//    "&" form has more than 32 bits of value.
ParsedNumber parse_number_text(std::string_view text);

}  // namespace zant
