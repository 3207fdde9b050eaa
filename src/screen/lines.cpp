// How it works: draw_line takes its two end points (moving the graphics cursor to each),
// resolves the colour and hands the shape to one of three painters. A line, and each edge
// of a box, is first clipped by cutting its outside end points onto the viewport edges
// one at a time, with the cut coordinate rounded halves away from zero in integers; what
// is left is either a solid horizontal run, written byte-wise through fill_pixel_run, or
// stepped pixel by pixel with an error term that starts at 4 x minor - major. The style
// pattern lives in a Pen that all edges of one call share, so that a box's edges carry the
// pattern on from one to the next.
//
// Coordinates are Integers on the way in, but all arithmetic is done in 32- and 64-bit
// integers: differences of Integers need 17 bits and the clipping products need 34, so
// nothing can overflow whatever the end points are.
#include "screen/lines.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "screen/graphics_screen.hpp"
#include "screen/screen_services.hpp"
#include "system/run_time_error.hpp"

namespace zant {

namespace {

// The rectangle lines are clipped to: the graphics viewport, cut down to the raster so
// that no pixel outside it can ever be addressed.
struct ClipBox {
  std::int32_t x_min;
  std::int32_t x_max;
  std::int32_t y_min;
  std::int32_t y_max;

  bool empty() const { return x_min > x_max || y_min > y_max; }
};

ClipBox clip_box_of(const GraphicsViewport& viewport) {
  return ClipBox{std::max<std::int32_t>(viewport.x_min, 0),
                 std::min<std::int32_t>(viewport.x_max, kScreenWidthPx - 1),
                 std::max<std::int32_t>(viewport.y_min, 0),
                 std::min<std::int32_t>(viewport.y_max, kScreenHeightPx - 1)};
}

struct Segment {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
  // Whether clipping moved the second end point: a vertical line then starts there.
  bool second_cut = false;
};

// The colour and the style pattern of one call, and how far along the pattern the call
// has got; the edges of a box share one Pen.
class Pen {
 public:
  Pen(GraphicsScreen& screen, int colour, Integer style)
      : screen_(screen), colour_(colour), pattern_(static_cast<std::uint16_t>(style)) {}

  bool solid() const { return pattern_ == 0xFFFFu; }
  int colour() const { return colour_; }
  std::uint16_t pattern() const { return pattern_; }
  // The pattern bit of the next pixel visited.
  std::uint16_t next_bit() const { return next_bit_; }
  void resume_at(std::uint16_t bit) { next_bit_ = bit; }
  GraphicsScreen& screen() { return screen_; }

 private:
  GraphicsScreen& screen_;
  int colour_;
  std::uint16_t pattern_;
  std::uint16_t next_bit_ = 0x8000u;
};

// The coordinate that a Single gives: rounded to nearest, ties to even, as a 32-bit
// integer, of which the low 16 bits are kept. A value that no 32-bit integer holds (or
// one that is not a number) would overflow that conversion: error 6.
Integer coordinate_of(ScreenServices& run, CallSite site, Single value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  // The floor by truncation, corrected below zero; exact, as |value| < 2^31. Every Single
  // at or beyond 2^23 is whole, so rounding up never leaves the 32-bit range.
  const double exact = value;
  auto as_integer = static_cast<std::int64_t>(exact);
  if (exact < static_cast<double>(as_integer)) --as_integer;
  const double fraction = exact - static_cast<double>(as_integer);
  if (fraction > 0.5 || (fraction == 0.5 && (as_integer & 1) != 0)) ++as_integer;
  return static_cast<Integer>(static_cast<std::uint16_t>(as_integer & 0xFFFF));
}

PixelPoint point_of(ScreenServices& run, CallSite site, const LinePoint& point) {
  if (!point.given_as_singles()) return PixelPoint{point.integer_x(), point.integer_y()};
  const Integer x = coordinate_of(run, site, point.single_x());
  const Integer y = coordinate_of(run, site, point.single_y());
  return PixelPoint{x, y};
}

int resolved_colour(Integer colour) {
  if (colour == kDefaultLineColour) return 1;
  return (colour & 0xFF) != 0 ? 1 : 0;
}

// ---- clipping ----

constexpr unsigned kLeftOf = 1u;
constexpr unsigned kRightOf = 2u;
constexpr unsigned kAbove = 4u;
constexpr unsigned kBelow = 8u;

unsigned outside_code(std::int32_t x, std::int32_t y, const ClipBox& box) {
  unsigned code = 0;
  if (x < box.x_min) code |= kLeftOf;
  if (x > box.x_max) code |= kRightOf;
  if (y < box.y_min) code |= kAbove;
  if (y > box.y_max) code |= kBelow;
  return code;
}

// A truncating division, refused with error 6 when the dividend's magnitude has more than
// 14 significant bits more than the divisor's (the divisor is never 0 here).
std::int64_t limited_quotient(ScreenServices& run, CallSite site, std::int64_t dividend,
                              std::int64_t divisor) {
  const auto magnitude = [](std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  };
  if (std::bit_width(magnitude(dividend)) > std::bit_width(magnitude(divisor)) + 14) {
    raise_run_time_error(run, site, ErrorCode::overflow);
  }
  return dividend / divisor;
}

// Where the segment from P to Q crosses the edge `edge` of the axis that P is outside of:
// the other coordinate, P's plus delta x d / D rounded to nearest, halves away from zero.
// Since d / D lies in (0, 1], the result lies between P's and Q's other coordinates.
std::int32_t cut_coordinate(ScreenServices& run, CallSite site, std::int32_t p_axis,
                            std::int32_t p_other, std::int32_t q_axis, std::int32_t q_other,
                            std::int32_t edge) {
  const std::int64_t divisor = std::int64_t{q_axis} - p_axis;
  const std::int64_t distance = std::int64_t{edge} - p_axis;
  const std::int64_t delta = std::int64_t{q_other} - p_other;
  const std::int64_t quotient = limited_quotient(run, site, delta, divisor);
  const std::int64_t remainder = delta - quotient * divisor;
  const std::int64_t twice_part = limited_quotient(run, site, 2 * remainder * distance, divisor);
  const std::int64_t part = twice_part >= 0 ? (twice_part + 1) / 2 : (twice_part - 1) / 2;
  return static_cast<std::int32_t>(p_other + quotient * distance + part);
}

// Moves the outside end point P onto the first edge, left, right, top, bottom, it lies
// beyond.
void cut(ScreenServices& run, CallSite site, std::int32_t& px, std::int32_t& py, unsigned code,
         std::int32_t qx, std::int32_t qy, const ClipBox& box) {
  if ((code & kLeftOf) != 0) {
    py = cut_coordinate(run, site, px, py, qx, qy, box.x_min);
    px = box.x_min;
  } else if ((code & kRightOf) != 0) {
    py = cut_coordinate(run, site, px, py, qx, qy, box.x_max);
    px = box.x_max;
  } else if ((code & kAbove) != 0) {
    px = cut_coordinate(run, site, py, px, qy, qx, box.y_min);
    py = box.y_min;
  } else {
    px = cut_coordinate(run, site, py, px, qy, qx, box.y_max);
    py = box.y_max;
  }
}

// Clips the segment to the box; false when nothing of it is left. Each cut brings the
// two end points strictly closer together, so the loop ends.
bool clip(ScreenServices& run, CallSite site, Segment& s, const ClipBox& box) {
  unsigned first_code = outside_code(s.x1, s.y1, box);
  unsigned second_code = outside_code(s.x2, s.y2, box);
  for (;;) {
    if ((first_code | second_code) == 0) return true;
    if ((first_code & second_code) != 0) return false;
    if (first_code != 0) {
      cut(run, site, s.x1, s.y1, first_code, s.x2, s.y2, box);
      first_code = outside_code(s.x1, s.y1, box);
    } else {
      cut(run, site, s.x2, s.y2, second_code, s.x1, s.y1, box);
      second_code = outside_code(s.x2, s.y2, box);
      s.second_cut = true;
    }
  }
}

// ---- drawing ----

// Visits major + 1 pixels from the start; the minor coordinate of the k-th one is the
// start's moved by floor(k x minor / major + 3/4). The pixel is tracked as a byte of the
// raster and a bit in it: a step right rotates the bit and carries into the next byte, a
// step up or down moves by one line of bytes. The loop works on locals only: a byte
// write may alias anything, and would otherwise force the Pen to be read again.
void step(Pen& pen, const Segment& s) {
  const bool from_first = s.x1 < s.x2 || (s.x1 == s.x2 && !s.second_cut);
  const std::int32_t x = from_first ? s.x1 : s.x2;
  const std::int32_t y = from_first ? s.y1 : s.y2;
  const std::int32_t dx = (from_first ? s.x2 : s.x1) - x;  // never negative
  const std::int32_t dy = (from_first ? s.y2 : s.y1) - y;
  const std::int32_t dy_abs = dy < 0 ? -dy : dy;
  const bool x_major = dx >= dy_abs;
  const std::int32_t major = x_major ? dx : dy_abs;
  const std::int32_t minor = x_major ? dy_abs : dx;

  // The byte of the start pixel, counted from the start of its line; a step up or down
  // moves by one line's bytes, which the raster lays out one after another.
  std::uint8_t* const raster = pen.screen().raster.row(y).data();
  const std::ptrdiff_t line_step = dy < 0 ? -Raster::kBytesPerRow : Raster::kBytesPerRow;
  const std::uint16_t pattern = pen.pattern();
  std::uint16_t pattern_bit = pen.next_bit();
  std::ptrdiff_t byte = x / 8;
  auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
  // All ones in colour 1, all zeros in colour 0: the bits that a written pixel takes.
  const auto colour_bits = static_cast<std::uint8_t>(pen.colour() != 0 ? 0xFFu : 0x00u);
  const auto write = [raster, colour_bits](std::ptrdiff_t at, std::uint8_t mask) {
    std::uint8_t& target = raster[at];
    target = static_cast<std::uint8_t>((target & ~mask) | (colour_bits & mask));
  };
  if (dx == 0) {
    // Vertical (minor = 0): the error term never lets the minor coordinate move.
    for (std::int32_t k = 0; k <= major; ++k, byte += line_step) {
      if ((pattern & pattern_bit) != 0) write(byte, bit);
      pattern_bit = std::rotr(pattern_bit, 1);
    }
    pen.resume_at(pattern_bit);
    return;
  }
  std::int32_t error = 4 * minor - major;
  // The byte and bit move on after the last pixel too, but are not written there.
  for (std::int32_t k = 0; k <= major; ++k) {
    if ((pattern & pattern_bit) != 0) write(byte, bit);
    pattern_bit = std::rotr(pattern_bit, 1);
    const bool minor_moves = error >= 0;
    error += minor_moves ? 4 * (minor - major) : 4 * minor;
    if (!x_major || minor_moves) byte += line_step;
    if (x_major || minor_moves) {
      bit = std::rotr(bit, 1);
      if (bit == 0x80u) ++byte;
    }
  }
  pen.resume_at(pattern_bit);
}

void draw_segment(ScreenServices& run, CallSite site, Pen& pen, Segment s, const ClipBox& box) {
  if (!clip(run, site, s, box)) return;
  if (pen.solid() && s.y1 == s.y2) {
    fill_pixel_run(pen.screen(), s.y1, std::min(s.x1, s.x2), std::max(s.x1, s.x2), pen.colour());
    return;
  }
  step(pen, s);
}

void draw_box_outline(ScreenServices& run, CallSite site, Pen& pen, PixelPoint a, PixelPoint b,
                      const ClipBox& box) {
  draw_segment(run, site, pen, Segment{a.x, b.y, b.x, b.y}, box);
  draw_segment(run, site, pen, Segment{a.x, a.y, b.x, a.y}, box);
  draw_segment(run, site, pen, Segment{b.x, a.y, b.x, b.y}, box);
  draw_segment(run, site, pen, Segment{a.x, a.y, a.x, b.y}, box);
}

void draw_filled_box(GraphicsScreen& screen, int colour, PixelPoint a, PixelPoint b,
                     const ClipBox& box) {
  const std::int32_t left = std::max<std::int32_t>(std::min(a.x, b.x), box.x_min);
  const std::int32_t right = std::min<std::int32_t>(std::max(a.x, b.x), box.x_max);
  const std::int32_t top = std::max<std::int32_t>(std::min(a.y, b.y), box.y_min);
  const std::int32_t bottom = std::min<std::int32_t>(std::max(a.y, b.y), box.y_max);
  if (left > right) return;
  for (std::int32_t y = top; y <= bottom; ++y) fill_pixel_run(screen, y, left, right, colour);
}

void require_graphics_mode(ScreenServices& run, CallSite site) {
  if (!in_graphics_mode(run.screen)) {
    raise_run_time_error(run, site, ErrorCode::illegal_function_call);
  }
}

}  // namespace

void draw_line(ScreenServices& run, CallSite site, std::optional<LinePoint> first, LinePoint second,
               Integer colour, Integer style, Integer kind) {
  require_graphics_mode(run, site);
  if (first) run.drawing.graphics_cursor = point_of(run, site, *first);
  const PixelPoint from = run.drawing.graphics_cursor;
  const PixelPoint to = point_of(run, site, second);
  run.drawing.graphics_cursor = to;

  Pen pen(run.screen, resolved_colour(colour), style);
  const ClipBox box = clip_box_of(run.drawing.graphics_viewport);
  switch (static_cast<LineKind>(kind)) {
    case LineKind::line:
      if (!box.empty()) draw_segment(run, site, pen, Segment{from.x, from.y, to.x, to.y}, box);
      return;
    case LineKind::box_outline:
      if (!box.empty()) draw_box_outline(run, site, pen, from, to, box);
      return;
    case LineKind::filled_box:
      if (!box.empty()) draw_filled_box(run.screen, pen.colour(), from, to, box);
      return;
  }
  raise_run_time_error(run, site, ErrorCode::illegal_function_call);
}

}  // namespace zant
