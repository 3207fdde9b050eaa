// Lines, box outlines and filled boxes on the two-colour graphics screen.
#pragma once

#include <optional>

#include "pc/types.hpp"
#include "system/call_site.hpp"

namespace zant {

struct ScreenServices;

// An end point as the module passes it: two Integers, or two Singles. A Single is rounded
// to the nearest whole number (ties to even) as a 32-bit integer, and the low 16 bits of
// that integer, read as two's complement, are the coordinate: 70000.0 becomes 4464.
class LinePoint {
 public:
  static constexpr LinePoint integers(Integer x, Integer y) { return LinePoint{x, y}; }
  static constexpr LinePoint singles(Single x, Single y) { return LinePoint{x, y}; }

  constexpr bool given_as_singles() const { return singles_; }
  constexpr Integer integer_x() const { return integer_x_; }
  constexpr Integer integer_y() const { return integer_y_; }
  constexpr Single single_x() const { return single_x_; }
  constexpr Single single_y() const { return single_y_; }

 private:
  constexpr LinePoint(Integer x, Integer y) : integer_x_(x), integer_y_(y) {}
  constexpr LinePoint(Single x, Single y) : singles_(true), single_x_(x), single_y_(y) {}

  bool singles_ = false;
  Integer integer_x_ = 0;
  Integer integer_y_ = 0;
  Single single_x_ = 0;
  Single single_y_ = 0;
};

enum class LineKind : Integer { line = 0, box_outline = 1, filled_box = 2 };

inline constexpr Integer kDefaultLineColour = -1;
inline constexpr Integer kSolidLineStyle = -1;

// Draws a line, a box outline or a filled box between two end points; an absent `first`
// starts at the graphics cursor. In this order:
//  - `first` is taken (error 5 when the screen is in a text mode) and becomes the
//    graphics cursor; then `second` is taken and becomes the graphics cursor, whatever
//    clipping later removes;
//  - colour -1 draws in the foreground colour 1; any other colour draws in colour 0 when
//    its low 8 bits are all zero and in colour 1 otherwise;
//  - `kind` 0 draws a line, 1 a box outline (edges (x1,y2)-(x2,y2), (x1,y1)-(x2,y1),
//    (x2,y1)-(x2,y2), (x1,y1)-(x1,y2)), 2 a filled box; any other kind is error 5, raised
//    after the graphics cursor has moved and before anything is drawn.
// `style` is a 16-bit pattern walked along the visited pixels, most significant bit first,
// and carried on from one box edge to the next; a 0 bit leaves its pixel as it was. A
// filled box ignores it. Lines are clipped to the graphics viewport; a clipping division
// whose dividend has more than 14 significant bits more than its divisor is error 6.
//
// Beyond the fixed rules:
//  - a Single coordinate outside the 32-bit integer range (or not a number) is error 6
//    when its end point is taken, as the conversion to a 32-bit integer would overflow;
//  - end points more than 32767 apart are clipped with their exact differences (held in
//    wider integers), so they are cut like any other line, the error-6 limit applying to
//    those exact values;
//  - nothing is ever drawn outside the raster, whatever the graphics viewport holds.
void draw_line(ScreenServices& run, CallSite site, std::optional<LinePoint> first, LinePoint second,
               Integer colour = kDefaultLineColour, Integer style = kSolidLineStyle,
               Integer kind = 0);

inline void draw_line(ScreenServices& run, CallSite site, std::optional<LinePoint> first,
                      LinePoint second, Integer colour, Integer style, LineKind kind) {
  draw_line(run, site, first, second, colour, style, static_cast<Integer>(kind));
}

}  // namespace zant
