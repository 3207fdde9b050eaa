// The value types of the PC program: its real and integer formats and the text cursor.
#pragma once

#include <cstdint>

namespace zant {

// 32-bit binary32 real: every numeric variable and constant of the Calendar.
using Single = float;
// 64-bit binary64 real: the result of parse_number.
using Double = double;
// 16-bit two's-complement integer: rows, columns, coordinates, colours, styles, kinds.
using Integer = std::int16_t;
// The wider real format (64-bit significand). Sums and products of two Singles are
// exact in it.
using Wide = long double;

static_assert(sizeof(Single) == 4, "Single must be binary32");
static_assert(sizeof(Double) == 8, "Double must be binary64");

// The text grid of the 640 x 200 screen: 25 rows of 80 cells, each 8 x 8 pixels.
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;
inline constexpr int kCellPx = 8;

// The text cursor: row 1 to 25, column 1 to 81 (81 = a pending wrap after column 80).
struct TextPosition {
  int row = 1;
  int column = 1;
  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

}  // namespace zant
