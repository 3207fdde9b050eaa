// Fuzzes draw_line against a pixel-exact model of lines, box outlines and filled boxes.
//
// How it works: the input chooses a graphics viewport (the whole raster, a rectangle
// inside it, or any four Integers at all, inverted and off-raster ones included), a raster
// to draw over, a graphics cursor and up to four calls with arbitrary end points (Integers,
// or Singles of any bit pattern), colours, styles and kinds. Each call runs on the real
// screen and on a model written from the drawing rules: the clipping cuts in integers with
// their error-6 limit, the closed form of the stepped pixels (the minor coordinate of the
// k-th pixel moves by floor(k x minor / major + 3/4)), the style pattern carried across a
// box's edges, and the clip rectangle cut down to the raster. After every call the raster,
// the graphics cursor and the error must equal the model's, so in particular no pixel
// outside the viewport ever changes; the rest of the screen record must stay untouched.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_check.hpp"
#include "platform/null_platform.hpp"
#include "runtime/run.hpp"
#include "screen/graphics_screen.hpp"
#include "screen/lines.hpp"
#include "screen/screen_mode.hpp"
#include "system/run_time_error.hpp"

namespace zant::fuzz {
namespace {

using Wide64 = std::int64_t;

struct Point64 {
  Wide64 x;
  Wide64 y;
};

// The model writes single pixels into its own copy of the packed raster.
void model_set(Raster& raster, std::int64_t x, std::int64_t y, int colour) {
  if (x < 0 || x >= kScreenWidthPx || y < 0 || y >= kScreenHeightPx) {
    property_failed("the model itself left the raster");
  }
  raster.set_pixel(static_cast<int>(x), static_cast<int>(y), colour);
}

int pixel_of(const Raster& raster, int x, int y) {
  return raster.pixel(x, y);
}

// Thrown by the model where draw_line raises error 6.
struct ModelOverflow {};

struct Box {
  Wide64 x_min;
  Wide64 x_max;
  Wide64 y_min;
  Wide64 y_max;
};

class ModelPen {
 public:
  ModelPen(Raster& raster, int colour, Integer style)
      : raster_(raster), colour_(colour), pattern_(static_cast<std::uint16_t>(style)) {}

  void visit(Wide64 x, Wide64 y) {
    const int bit = 15 - static_cast<int>(visited_ % 16);
    ++visited_;
    if (((pattern_ >> bit) & 1u) != 0) model_set(raster_, x, y, colour_);
  }
  void fill(Wide64 x, Wide64 y) { model_set(raster_, x, y, colour_); }

 private:
  Raster& raster_;
  int colour_;
  std::uint16_t pattern_;
  std::uint64_t visited_ = 0;
};

unsigned outside_code(Point64 p, const Box& box) {
  return (p.x < box.x_min ? 1u : 0u) | (p.x > box.x_max ? 2u : 0u) | (p.y < box.y_min ? 4u : 0u) |
         (p.y > box.y_max ? 8u : 0u);
}

int significant_bits(Wide64 v) {
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v < 0 ? -v : v)));
}

Wide64 checked_quotient(Wide64 dividend, Wide64 divisor) {
  if (significant_bits(dividend) > significant_bits(divisor) + 14) throw ModelOverflow{};
  return dividend / divisor;  // C++ division truncates toward zero
}

Wide64 floor_half(Wide64 t) {
  return t / 2 - (t % 2 != 0 && t < 0 ? 1 : 0);
}

// P's other coordinate where P-Q meets the edge at `edge` of P's outside axis.
Wide64 cut_at(Wide64 p_axis, Wide64 p_other, Wide64 q_axis, Wide64 q_other, Wide64 edge) {
  const Wide64 big_d = q_axis - p_axis;
  const Wide64 small_d = edge - p_axis;
  const Wide64 delta = q_other - p_other;
  const Wide64 q = checked_quotient(delta, big_d);
  const Wide64 r = delta - q * big_d;
  const Wide64 t = checked_quotient(2 * r * small_d, big_d);
  const Wide64 part = t >= 0 ? (t + 1) / 2 : floor_half(t);
  return p_other + q * small_d + part;
}

void cut(Point64& p, unsigned code, Point64 q, const Box& box) {
  if (code & 1u) {
    p = {box.x_min, cut_at(p.x, p.y, q.x, q.y, box.x_min)};
  } else if (code & 2u) {
    p = {box.x_max, cut_at(p.x, p.y, q.x, q.y, box.x_max)};
  } else if (code & 4u) {
    p = {cut_at(p.y, p.x, q.y, q.x, box.y_min), box.y_min};
  } else {
    p = {cut_at(p.y, p.x, q.y, q.x, box.y_max), box.y_max};
  }
}

void model_segment(ModelPen& pen, Point64 a, Point64 b, const Box& box) {
  bool second_cut = false;
  for (int cuts = 0;; ++cuts) {
    if (cuts > 8) property_failed("the model's clipping did not end");
    const unsigned code_a = outside_code(a, box);
    const unsigned code_b = outside_code(b, box);
    if ((code_a | code_b) == 0) break;
    if ((code_a & code_b) != 0) return;
    if (code_a != 0) {
      cut(a, code_a, b, box);
    } else {
      cut(b, code_b, a, box);
      second_cut = true;
    }
  }
  const bool from_a = a.x < b.x || (a.x == b.x && !second_cut);
  const Point64 start = from_a ? a : b;
  const Point64 end = from_a ? b : a;
  const Wide64 dx = end.x - start.x;
  const Wide64 dy = end.y - start.y;
  const Wide64 major = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  const Wide64 minor = std::min(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const Wide64 step_x = dx < 0 ? -1 : 1;
  const Wide64 step_y = dy < 0 ? -1 : 1;
  for (Wide64 k = 0; k <= major; ++k) {
    const Wide64 minor_moved = major == 0 ? 0 : (4 * k * minor + 3 * major) / (4 * major);
    if (x_major) {
      pen.visit(start.x + step_x * k, start.y + step_y * minor_moved);
    } else {
      pen.visit(start.x + step_x * minor_moved, start.y + step_y * k);
    }
  }
}

// The whole call on the model; returns the error it raises.
ErrorCode model_call(Raster& raster, PixelPoint& cursor, bool graphics,
                     const GraphicsViewport& viewport, std::optional<PixelPoint> first,
                     bool first_bad, std::optional<PixelPoint> second, Integer colour,
                     Integer style, Integer kind, bool first_given) {
  if (!graphics) return ErrorCode::illegal_function_call;
  if (first_given) {
    if (first_bad) return ErrorCode::overflow;
    cursor = *first;
  }
  const PixelPoint from = cursor;
  if (!second) return ErrorCode::overflow;
  const PixelPoint to = *second;
  cursor = to;
  const int resolved = colour == -1 ? 1 : ((colour & 0xFF) != 0 ? 1 : 0);
  if (kind < 0 || kind > 2) return ErrorCode::illegal_function_call;
  const Box box{std::max<Wide64>(viewport.x_min, 0), std::min<Wide64>(viewport.x_max, 639),
                std::max<Wide64>(viewport.y_min, 0), std::min<Wide64>(viewport.y_max, 199)};
  if (box.x_min > box.x_max || box.y_min > box.y_max) return ErrorCode::none;
  ModelPen pen(raster, resolved, style);
  const Point64 p1{from.x, from.y};
  const Point64 p2{to.x, to.y};
  try {
    if (kind == 0) {
      model_segment(pen, p1, p2, box);
    } else if (kind == 1) {
      model_segment(pen, {p1.x, p2.y}, {p2.x, p2.y}, box);
      model_segment(pen, {p1.x, p1.y}, {p2.x, p1.y}, box);
      model_segment(pen, {p2.x, p1.y}, {p2.x, p2.y}, box);
      model_segment(pen, {p1.x, p1.y}, {p1.x, p2.y}, box);
    } else {
      const Wide64 left = std::max(std::min(p1.x, p2.x), box.x_min);
      const Wide64 right = std::min(std::max(p1.x, p2.x), box.x_max);
      const Wide64 top = std::max(std::min(p1.y, p2.y), box.y_min);
      const Wide64 bottom = std::min(std::max(p1.y, p2.y), box.y_max);
      for (Wide64 y = top; y <= bottom; ++y) {
        for (Wide64 x = left; x <= right; ++x) pen.fill(x, y);
      }
    }
  } catch (const ModelOverflow&) {
    return ErrorCode::overflow;
  }
  return ErrorCode::none;
}

// The coordinate of a Single: nearest whole number, ties to even, as a 32-bit integer,
// low 16 bits; nothing when no 32-bit integer holds it.
std::optional<Integer> model_coordinate(float value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return std::nullopt;
  const double whole = std::nearbyint(static_cast<double>(value));
  if (whole >= 2147483648.0) return std::nullopt;
  const auto as_integer = static_cast<std::int64_t>(whole);
  return static_cast<Integer>(static_cast<std::uint16_t>(as_integer & 0xFFFF));
}

// One end point drawn from the input, with what the model makes of it.
struct FuzzedPoint {
  LinePoint point = LinePoint::integers(0, 0);
  std::optional<PixelPoint> converted;
};

float fuzzed_single(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) {
    const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  constexpr float kFractions[] = {0.0f, 0.5f, -0.5f, 0.25f, 0.75f, 1.5f};
  return static_cast<float>(in.ConsumeIntegralInRange<int>(-1000, 1000)) +
         kFractions[in.ConsumeIntegralInRange<std::size_t>(0, 5)];
}

Integer fuzzed_coordinate(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return static_cast<Integer>(in.ConsumeIntegralInRange<int>(-40, 680));
  return in.ConsumeIntegral<Integer>();
}

FuzzedPoint fuzzed_point(FuzzedDataProvider& in) {
  FuzzedPoint out;
  if (in.ConsumeBool()) {
    const Integer x = fuzzed_coordinate(in);
    const Integer y = fuzzed_coordinate(in);
    out.point = LinePoint::integers(x, y);
    out.converted = PixelPoint{x, y};
    return out;
  }
  const float x = fuzzed_single(in);
  const float y = fuzzed_single(in);
  out.point = LinePoint::singles(x, y);
  const auto cx = model_coordinate(x);
  const auto cy = model_coordinate(y);
  if (cx && cy) out.converted = PixelPoint{*cx, *cy};
  return out;
}

Integer fuzzed_pick(FuzzedDataProvider& in, std::initializer_list<Integer> usual) {
  const std::size_t choice = in.ConsumeIntegralInRange<std::size_t>(0, usual.size());
  if (choice < usual.size()) return *(usual.begin() + choice);
  return in.ConsumeIntegral<Integer>();
}

GraphicsViewport fuzzed_viewport(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      return GraphicsViewport{};
    case 1: {
      const auto x1 = in.ConsumeIntegralInRange<Integer>(0, 639);
      const auto x2 = in.ConsumeIntegralInRange<Integer>(0, 639);
      const auto y1 = in.ConsumeIntegralInRange<Integer>(0, 199);
      const auto y2 = in.ConsumeIntegralInRange<Integer>(0, 199);
      return GraphicsViewport{std::min(x1, x2), std::max(x1, x2), std::min(y1, y2),
                              std::max(y1, y2)};
    }
    default: {
      GraphicsViewport v;
      v.x_min = in.ConsumeIntegral<Integer>();
      v.x_max = in.ConsumeIntegral<Integer>();
      v.y_min = in.ConsumeIntegral<Integer>();
      v.y_max = in.ConsumeIntegral<Integer>();
      return v;
    }
  }
}

void fill_raster(Raster& raster, FuzzedDataProvider& in) {
  const auto kind = in.ConsumeIntegralInRange<int>(0, 2);
  if (kind < 2) {
    raster.fill(kind == 0 ? 0x00 : 0xFF);
    return;
  }
  std::uint32_t seed = in.ConsumeIntegral<std::uint32_t>() | 1u;
  for (auto& byte : raster.bytes()) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    byte = static_cast<std::uint8_t>(seed);
  }
}

std::string describe_first_difference(const Raster& model, const Raster& real) {
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (pixel_of(model, x, y) != pixel_of(real, x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(pixel_of(real, x, y)) + ", the model says " +
               std::to_string(pixel_of(model, x, y));
      }
    }
  }
  return {};
}

}  // namespace
}  // namespace zant::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zant;
  using namespace zant::fuzz;
  FuzzedDataProvider in(data, size);

  NullPlatform machine;
  Platform platform = machine.platform();
  Run run(platform);
  run.state.graphics_mode_available = true;
  set_screen_mode(run, CallSite{}, kGraphicsScreenMode);
  const bool graphics = in.ConsumeIntegralInRange<int>(0, 15) != 0;
  if (!graphics) run.screen.video_mode = run.state.start_up_video.mode;
  run.drawing.graphics_viewport = fuzzed_viewport(in);
  run.drawing.graphics_cursor = PixelPoint{fuzzed_coordinate(in), fuzzed_coordinate(in)};
  fill_raster(run.screen.raster, in);
  const GraphicsScreen untouched = run.screen;

  Raster model = run.screen.raster;
  PixelPoint model_cursor = run.drawing.graphics_cursor;

  const int calls = in.ConsumeIntegralInRange<int>(1, 4);
  for (int call = 0; call < calls; ++call) {
    const bool first_given = in.ConsumeIntegralInRange<int>(0, 3) != 0;
    const FuzzedPoint first = first_given ? fuzzed_point(in) : FuzzedPoint{};
    const FuzzedPoint second = fuzzed_point(in);
    const Integer colour = fuzzed_pick(in, {-1, 0, 1, 3, 256, -2});
    const Integer style = fuzzed_pick(in, {-1, -1, 0, 0x5555, static_cast<Integer>(0x8001)});
    const Integer kind = fuzzed_pick(in, {0, 0, 1, 1, 2});

    const ErrorCode expected =
        model_call(model, model_cursor, graphics, run.drawing.graphics_viewport, first.converted,
                   !first.converted, second.converted, colour, style, kind, first_given);
    ErrorCode got = ErrorCode::none;
    try {
      draw_line(run, CallSite{}, first_given ? std::optional<LinePoint>(first.point) : std::nullopt,
                second.point, colour, style, kind);
    } catch (const RunTimeErrorRaised&) {
      got = run.state.error_code;
    }

    const std::string where = "call " + std::to_string(call + 1) + ": ";
    if (got != expected) {
      property_failed(where + "error " + std::to_string(static_cast<int>(got)) + ", the model " +
                      std::to_string(static_cast<int>(expected)));
    }
    if (!(run.drawing.graphics_cursor == model_cursor)) {
      property_failed(where + "graphics cursor (" + std::to_string(run.drawing.graphics_cursor.x) +
                      ", " + std::to_string(run.drawing.graphics_cursor.y) + "), the model (" +
                      std::to_string(model_cursor.x) + ", " + std::to_string(model_cursor.y) + ")");
    }
    if (model != run.screen.raster) {
      property_failed(where + describe_first_difference(model, run.screen.raster));
    }
    require(run.screen.cursor == untouched.cursor &&
                run.screen.video_mode == untouched.video_mode &&
                run.screen.output_column == untouched.output_column,
            "draw_line touched the screen record beyond its raster");
    if (got != ErrorCode::none) break;  // the run would end here
  }
  return 0;
}
