#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "screen/graphics_screen.hpp"
#include "screen/lines.hpp"
#include "support/raster_compare.hpp"
#include "support/screen_fixture.hpp"
#include "system/run_time_error.hpp"

namespace zant::testing {
namespace {

struct Px {
  int x;
  int y;
};

LinePoint at(int x, int y) {
  return LinePoint::integers(static_cast<Integer>(x), static_cast<Integer>(y));
}

Raster raster_with(const std::vector<Px>& pixels) {
  Raster raster{};
  for (const Px p : pixels) set_pixel_of(raster, p.x, p.y, 1);
  return raster;
}

std::string name_of(Px a, Px b) {
  return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
         std::to_string(b.y) + ")";
}

class Lines : public ScreenTest {
 protected:
  void line(Px a, Px b, Integer style = kSolidLineStyle, LineKind kind = LineKind::line) {
    draw_line(run, here(), at(a.x, a.y), at(b.x, b.y), kDefaultLineColour, style, kind);
  }
  // Draws on a blank screen and returns what it drew.
  Raster drawn_alone(Px a, Px b, Integer style = kSolidLineStyle, LineKind kind = LineKind::line) {
    run.screen.raster.fill(0);
    line(a, b, style, kind);
    return run.screen.raster;
  }
};

// A stepper that moves the minor coordinate at the wrong moment, or in the wrong
// direction, shifts these pixels by one.
TEST_F(Lines, SlantedLinesStepTheirMinorCoordinateAtThreeQuarters) {
  struct Case {
    Px a, b;
    std::vector<Px> pixels;
  };
  const Case cases[] = {
      {{0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0}, {8, 3}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}}},
      {{0, 0}, {3, 8}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}, {3, 8}}},
      // Rising to the right: the same steps with y going up.
      {{0, 3}, {8, 0}, {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 0}, {7, 0}, {8, 0}}},
      {{0, 8}, {3, 0}, {{0, 8}, {1, 7}, {1, 6}, {1, 5}, {2, 4}, {2, 3}, {3, 2}, {3, 1}, {3, 0}}},
      {{10, 10}, {13, 13}, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(rasters_equal(drawn_alone(c.a, c.b), raster_with(c.pixels))) << name_of(c.a, c.b);
  }
}

// Every line, against the closed form: the k-th pixel's minor offset is
// floor(k x minor / major + 3/4). Catches an error term that is off for some slopes only.
TEST_F(Lines, EveryShortLineFollowsTheClosedForm) {
  const Px start{300, 100};
  for (int dx = -12; dx <= 12; ++dx) {
    for (int dy = -12; dy <= 12; ++dy) {
      const Px end{start.x + dx, start.y + dy};
      // The stepping starts at the end with the smaller x.
      const Px from = dx >= 0 ? start : end;
      const int sdx = dx >= 0 ? dx : -dx;
      const int sdy = dx >= 0 ? dy : -dy;
      const int adx = sdx;
      const int ady = sdy < 0 ? -sdy : sdy;
      const int major = adx >= ady ? adx : ady;
      const int minor = adx >= ady ? ady : adx;
      std::vector<Px> pixels;
      for (int k = 0; k <= major; ++k) {
        const int offset = major == 0 ? 0 : (4 * k * minor + 3 * major) / (4 * major);
        if (adx >= ady) {
          pixels.push_back({from.x + k, from.y + (sdy < 0 ? -offset : offset)});
        } else {
          pixels.push_back({from.x + offset, from.y + (sdy < 0 ? -k : k)});
        }
      }
      ASSERT_TRUE(rasters_equal(drawn_alone(start, end), raster_with(pixels)))
          << name_of(start, end);
    }
  }
}

// Lines drawn from the other end must not come out shifted.
TEST_F(Lines, SwappedEndPointsSetTheSamePixels) {
  const Px lines[][2] = {
      {{0, 0}, {4, 1}},        {{0, 0}, {8, 3}},         {{0, 0}, {3, 8}},
      {{10, 20}, {50, 7}},     {{100, 100}, {100, 150}}, {{5, 5}, {5, 5}},
      {{300, 10}, {310, 180}}, {{0, 199}, {639, 0}},     {{0, 8}, {637, 8}},
      {{17, 3}, {600, 190}},   {{639, 0}, {0, 1}},
  };
  for (const auto& l : lines) {
    const Raster forward = drawn_alone(l[0], l[1]);
    EXPECT_TRUE(rasters_equal(drawn_alone(l[1], l[0]), forward)) << name_of(l[0], l[1]);
  }
}

TEST_F(Lines, HorizontalAndVerticalLinesSetExactlyTheirPixels) {
  std::vector<Px> row8;
  for (int x = 0; x <= 637; ++x) row8.push_back({x, 8});
  EXPECT_TRUE(rasters_equal(drawn_alone({0, 8}, {637, 8}), raster_with(row8)));

  std::vector<Px> column90;
  for (int y = 8; y <= 199; ++y) column90.push_back({90, y});
  EXPECT_TRUE(rasters_equal(drawn_alone({90, 8}, {90, 199}), raster_with(column90)));
}

TEST_F(Lines, OnePixelShapesSetOnlyThatPixel) {
  for (const LineKind kind : {LineKind::line, LineKind::box_outline, LineKind::filled_box}) {
    EXPECT_TRUE(
        rasters_equal(drawn_alone({7, 9}, {7, 9}, kSolidLineStyle, kind), raster_with({{7, 9}})))
        << static_cast<int>(kind);
  }
}

// Clipping that loses the far end, rounds the cut the wrong way or draws outside the
// screen fails these.
TEST_F(Lines, ClippedLinesKeepOnlyWhatLiesOnTheScreen) {
  struct Case {
    Px a, b;
    std::vector<Px> pixels;
  };
  std::vector<Px> row100;
  for (int x = 0; x <= 639; ++x) row100.push_back({x, 100});
  std::vector<Px> column5;
  for (int y = 0; y <= 199; ++y) column5.push_back({5, y});
  std::vector<Px> diagonal;
  for (int i = 0; i <= 199; ++i) diagonal.push_back({i, i});
  const Case cases[] = {
      {{-10, 100}, {700, 100}, row100},
      {{-10, -5}, {-1, 300}, {}},
      {{5, -10}, {5, 300}, column5},
      {{700, -5}, {800, 300}, {}},
      // Cut at x = 0 to y = 1.5, rounded away from zero to 2; the rest is stepped afresh
      // from the cut point.
      {{-3, 0}, {5, 4}, {{0, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 4}}},
      // The same going up: -1.5 becomes -2, so the cut point is (0, 2), not (0, 3).
      {{-3, 4}, {5, 0}, {{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
      // Cut at the right edge, then stepped from the end with the smaller x.
      {{642, 0}, {634, 4}, {{634, 4}, {635, 3}, {636, 3}, {637, 3}, {638, 2}, {639, 2}}},
      // Cut at the top edge: x = 1.5 becomes 2.
      {{0, -3}, {4, 5}, {{2, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 4}, {4, 5}}},
      // End points further apart than any Integer difference.
      {{-32768, 100}, {32767, 100}, row100},
      {{-32768, -32768}, {32767, 32767}, diagonal},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(rasters_equal(drawn_alone(c.a, c.b), raster_with(c.pixels))) << name_of(c.a, c.b);
    EXPECT_EQ(run.drawing.graphics_cursor,
              (PixelPoint{static_cast<Integer>(c.b.x), static_cast<Integer>(c.b.y)}))
        << name_of(c.a, c.b);
  }
}

TEST_F(Lines, BoxOutlineSetsItsFourEdgesAndNothingBetween) {
  run.screen.raster.fill(0);
  draw_line(run, here(), at(0, 8), at(637, 199), 3, kSolidLineStyle, LineKind::box_outline);
  std::vector<Px> frame;
  for (int x = 0; x <= 637; ++x) frame.insert(frame.end(), {{x, 8}, {x, 199}});
  for (int y = 8; y <= 199; ++y) frame.insert(frame.end(), {{0, y}, {637, y}});
  EXPECT_TRUE(rasters_equal(run.screen.raster, raster_with(frame)));
  EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{637, 199}));
}

TEST_F(Lines, FilledBoxesAreCutToTheScreen) {
  struct Case {
    Px a, b;
    Px top_left, bottom_right;  // of what is set; empty when top_left.x > bottom_right.x
  };
  const Case cases[] = {
      {{-20, -20}, {-5, -5}, {1, 1}, {0, 0}},   {{-20, -20}, {5, 5}, {0, 0}, {5, 5}},
      {{5, 5}, {-20, -20}, {0, 0}, {5, 5}},     {{630, 190}, {700, 250}, {630, 190}, {639, 199}},
      {{3, 150}, {9, 140}, {3, 140}, {9, 150}}, {{-1, 250}, {700, 210}, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Px> pixels;
    for (int y = c.top_left.y; y <= c.bottom_right.y; ++y) {
      for (int x = c.top_left.x; x <= c.bottom_right.x; ++x) pixels.push_back({x, y});
    }
    // The style is ignored: a pattern of no bits still fills.
    EXPECT_TRUE(rasters_equal(drawn_alone(c.a, c.b, 0, LineKind::filled_box), raster_with(pixels)))
        << name_of(c.a, c.b);
  }
}

// Colour reduction by the low 8 bits: 256 must not draw as foreground, -1 must.
TEST_F(Lines, ColoursReduceToTheTwoColoursOfTheScreen) {
  struct Case {
    Integer colour;
    int drawn;
  };
  const Case cases[] = {{3, 1}, {-1, 1}, {0, 0}, {256, 0}, {-2, 1}, {1, 1}, {255, 1}, {-256, 0}};
  for (const Case c : cases) {
    for (const int background : {0, 1}) {
      run.screen.raster.fill(0);
      fill_pixel_run(run.screen, 50, 0, 639, background);
      draw_line(run, here(), at(10, 50), at(20, 50), c.colour);
      fill_pixel_run(run.screen, 51, 0, 639, background);
      draw_line(run, here(), at(10, 51), at(20, 51), c.colour, kSolidLineStyle,
                LineKind::filled_box);
      for (const int y : {50, 51}) {
        EXPECT_EQ(pixel_at(run.screen, 9, y), background);
        EXPECT_EQ(pixel_at(run.screen, 21, y), background);
        for (int x = 10; x <= 20; ++x) {
          ASSERT_EQ(pixel_at(run.screen, x, y), c.drawn)
              << "colour " << c.colour << " on " << background << " at x " << x << " y " << y;
        }
      }
    }
  }
  // No colour given: the foreground.
  run.screen.raster.fill(0);
  draw_line(run, here(), at(1, 1), at(1, 1));
  EXPECT_EQ(pixel_at(run.screen, 1, 1), 1);
}

TEST_F(Lines, SingleCoordinatesRoundToEvenAndKeepTheirLow16Bits) {
  struct Case {
    Single value;
    Integer coordinate;
  };
  const Case cases[] = {
      {2.5f, 2},          {3.5f, 4},          {-2.5f, -2},         {-0.5f, 0},
      {1.4999999f, 1},    {0.5000001f, 1},    {70000.0f, 4464},    {65535.0f, -1},
      {32768.0f, -32768}, {-32769.0f, 32767}, {-2147483648.0f, 0}, {2147483520.0f, -128},
  };
  for (const Case c : cases) {
    draw_line(run, here(), LinePoint::singles(c.value, 0.0f), LinePoint::singles(0.0f, c.value));
    EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{0, c.coordinate})) << c.value;
    draw_line(run, here(), std::nullopt, LinePoint::singles(c.value, 0.0f));
    EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{c.coordinate, 0})) << c.value;
  }
  // An Integer end point and a Single one in the same call.
  run.screen.raster.fill(0);
  draw_line(run, here(), at(1, 4), LinePoint::singles(2.5f, 3.5f));
  EXPECT_TRUE(rasters_equal(run.screen.raster, raster_with({{1, 4}, {2, 4}})));
}

// A Single that no 32-bit integer holds is refused when its end point is taken.
TEST_F(Lines, SinglesBeyondThe32BitRangeAreAnOverflow) {
  const Single beyond[] = {2147483648.0f, -2147483904.0f, 3.0e9f,
                           std::numeric_limits<Single>::infinity(),
                           std::numeric_limits<Single>::quiet_NaN()};
  for (const Single value : beyond) {
    run.drawing.graphics_cursor = PixelPoint{1, 2};
    EXPECT_EQ(error_of([&] { draw_line(run, here(), LinePoint::singles(0.0f, value), at(5, 5)); }),
              ErrorCode::overflow)
        << value;
    EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{1, 2})) << value;
    EXPECT_EQ(error_of([&] { draw_line(run, here(), at(5, 6), LinePoint::singles(value, 0.0f)); }),
              ErrorCode::overflow)
        << value;
    EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{5, 6})) << value;
  }
  EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{}));
}

// The pattern is walked in visiting order: from the smaller x, and for a vertical line from
// the first end point unless the second one was cut.
TEST_F(Lines, StylePatternsFollowTheVisitingOrder) {
  struct Case {
    Px a, b;
    std::uint16_t style;
    std::vector<Px> pixels;
  };
  const Case cases[] = {
      {{0, 0}, {11, 0}, 0xF0F0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}},
      {{10, 0}, {0, 0}, 0x8000, {{0, 0}}},
      {{0, 0}, {20, 0}, 0x0001, {{15, 0}}},
      {{0, 0}, {8, 3}, 0xA000, {{0, 0}, {2, 1}}},
      {{5, 150}, {5, 160}, 0x8000, {{5, 150}}},
      {{5, 160}, {5, 150}, 0x8000, {{5, 160}}},
      {{5, 190}, {5, 300}, 0x8000, {{5, 199}}},
      {{5, -10}, {5, 5}, 0x8000, {{5, 0}}},
      {{-10, 7}, {10, 7}, 0x8000, {{0, 7}}},
      {{0, 0}, {31, 0}, 0x0000, {}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(
        rasters_equal(drawn_alone(c.a, c.b, static_cast<Integer>(c.style)), raster_with(c.pixels)))
        << name_of(c.a, c.b) << " style " << c.style;
  }
}

// A box's edges share one walk of the pattern; an edge clipped away uses none of it.
TEST_F(Lines, StylePatternRunsOnAcrossTheEdgesOfABox) {
  const auto alternate = static_cast<Integer>(0xAAAA);
  // Edges (0,3)-(2,3), (0,0)-(2,0), (2,0)-(2,3), (0,0)-(0,3): bits 0-2, 3-5, 6-9, 10-13.
  EXPECT_TRUE(rasters_equal(drawn_alone({0, 0}, {2, 3}, alternate, LineKind::box_outline),
                            raster_with({{0, 3}, {2, 3}, {1, 0}, {2, 0}, {2, 2}, {0, 0}, {0, 2}})));
  // Swapped corners give other edges, walked from their own first ends.
  EXPECT_TRUE(rasters_equal(drawn_alone({2, 3}, {0, 0}, alternate, LineKind::box_outline),
                            raster_with({{0, 0}, {2, 0}, {1, 3}, {0, 3}, {0, 1}, {2, 3}, {2, 1}})));
  // The left edge at x = -5 is clipped away; the other three are cut to x 0 to 2.
  EXPECT_TRUE(rasters_equal(drawn_alone({-5, 0}, {2, 3}, alternate, LineKind::box_outline),
                            raster_with({{0, 3}, {2, 3}, {1, 0}, {2, 0}, {2, 2}})));
}

TEST_F(Lines, AnOmittedFirstPointStartsAtTheGraphicsCursor) {
  run.screen.raster.fill(0);
  EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{320, 100}));
  draw_line(run, here(), std::nullopt, at(330, 100));
  draw_line(run, here(), std::nullopt, at(330, 102));
  EXPECT_TRUE(rasters_equal(run.screen.raster, raster_with({{320, 100},
                                                            {321, 100},
                                                            {322, 100},
                                                            {323, 100},
                                                            {324, 100},
                                                            {325, 100},
                                                            {326, 100},
                                                            {327, 100},
                                                            {328, 100},
                                                            {329, 100},
                                                            {330, 100},
                                                            {330, 101},
                                                            {330, 102}})));
  EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{330, 102}));
}

TEST(LinesInTextMode, AreAnIllegalFunctionCallAndMoveNothing) {
  for (const bool first_given : {true, false}) {
    FakePlatform fake;
    Platform platform = fake.platform();
    zant::Run run(platform);
    ASSERT_FALSE(in_graphics_mode(run.screen));
    const PixelPoint cursor_before = run.drawing.graphics_cursor;
    bool raised = false;
    try {
      draw_line(run, here(), first_given ? std::optional(at(1, 1)) : std::nullopt, at(9, 9));
    } catch (const RunTimeErrorRaised&) {
      raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(run.state.error_code, ErrorCode::illegal_function_call);
    EXPECT_EQ(run.drawing.graphics_cursor, cursor_before);
    EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{}));
  }
}

TEST_F(Lines, AnotherKindIsRefusedAfterBothPointsAreTaken) {
  for (const Integer kind : {Integer{3}, Integer{-1}, Integer{255}, Integer{-32768}}) {
    EXPECT_EQ(error_of([&] { draw_line(run, here(), at(1, 2), at(30, 40), -1, -1, kind); }),
              ErrorCode::illegal_function_call)
        << kind;
    EXPECT_EQ(run.drawing.graphics_cursor, (PixelPoint{30, 40})) << kind;
  }
  EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{}));
}

// A cut whose divisions exceed the limit is an overflow; one just inside it is not.
TEST_F(Lines, ClippingDivisionsRefuseDividendsTooLargeForTheirDivisor) {
  struct Case {
    Px a, b;
    bool overflows;
  };
  const Case cases[] = {
      // Delta 32768 (16 bits) over D = 1 (1 bit).
      {{-1, -16384}, {0, 16384}, true},
      {{-1, -16384}, {0, 16383}, false},
      // The rounding division: 2 x 19999 x 19000 (30 bits) over 20000 (15 bits).
      {{-19000, 0}, {1000, 19999}, true},
      {{-10000, 0}, {10000, 19999}, false},
      // The same cut at the top edge.
      {{0, -19000}, {19999, 1000}, true},
  };
  for (const Case& c : cases) {
    run.screen.raster.fill(0);
    const ErrorCode expected = c.overflows ? ErrorCode::overflow : ErrorCode::none;
    EXPECT_EQ(error_of([&] { line(c.a, c.b); }), expected) << name_of(c.a, c.b);
    EXPECT_EQ(run.drawing.graphics_cursor,
              (PixelPoint{static_cast<Integer>(c.b.x), static_cast<Integer>(c.b.y)}));
    EXPECT_TRUE(rasters_equal(run.screen.raster, Raster{})) << name_of(c.a, c.b);
  }
}

// Arbitrary end points, kinds and styles never draw outside the viewport, here a smaller
// one so that a stray pixel shows, nor outside the raster when the viewport reaches beyond
// it. Overflows of the clipping divisions are allowed; nothing else may be raised.
TEST_F(Lines, ArbitraryCallsDrawOnlyInsideTheViewport) {
  std::mt19937 random(20090907u);
  std::uniform_int_distribution<int> any_integer(-32768, 32767);
  std::uniform_int_distribution<int> near_screen(-700, 1400);
  const GraphicsViewport viewports[] = {{100, 199, 50, 99}, {-5000, 30000, -1, 32767}};
  for (const GraphicsViewport& viewport : viewports) {
    run.drawing.graphics_viewport = viewport;
    run.screen.raster.fill(0);
    for (int i = 0; i < 20000; ++i) {
      auto coordinate = [&] {
        return static_cast<Integer>(i % 2 == 0 ? any_integer(random) : near_screen(random));
      };
      const LinePoint a = LinePoint::integers(coordinate(), coordinate());
      const LinePoint b = LinePoint::integers(coordinate(), coordinate());
      const auto style = static_cast<Integer>(any_integer(random));
      const auto kind = static_cast<Integer>(i % 3);
      const ErrorCode error = error_of([&] { draw_line(run, here(), a, b, 1, style, kind); });
      ASSERT_TRUE(error == ErrorCode::none || error == ErrorCode::overflow);
    }
    for (int y = 0; y < kScreenHeightPx; ++y) {
      for (int x = 0; x < kScreenWidthPx; ++x) {
        const bool inside = x >= viewport.x_min && x <= viewport.x_max && y >= viewport.y_min &&
                            y <= viewport.y_max;
        if (!inside) {
          ASSERT_EQ(pixel_at(run.screen, x, y), 0) << "x " << x << " y " << y;
        }
      }
    }
  }
}

// Runs written byte-wise must match pixel-by-pixel writes: every start position, lengths
// within and across bytes, over a background whose neighbouring bits must survive.
TEST_F(Lines, SolidRunsEqualPixelByPixelWrites) {
  constexpr int kRow = 77;
  Raster background{};
  for (std::size_t i = 0; i < Raster::kSizeBytes; ++i) {
    background.bytes()[i] = static_cast<std::uint8_t>(i * 37u + 0x5Au);
  }
  for (const int colour : {0, 1}) {
    for (int x_first = 0; x_first < kScreenWidthPx; ++x_first) {
      std::vector<int> lasts;
      for (int x = x_first; x < kScreenWidthPx && x <= x_first + 20; ++x) lasts.push_back(x);
      lasts.push_back(kScreenWidthPx - 1);
      for (const int x_last : lasts) {
        Raster expected = background;
        for (int x = x_first; x <= x_last; ++x) set_pixel_of(expected, x, kRow, colour);
        run.screen.raster = background;
        draw_line(run, here(), at(x_last, kRow), at(x_first, kRow), static_cast<Integer>(colour));
        if (run.screen.raster != expected) {
          ASSERT_TRUE(rasters_equal(run.screen.raster, expected))
              << "line x " << x_first << " to " << x_last << " colour " << colour;
        }
        for (int x = x_first; x <= x_last; ++x) set_pixel_of(expected, x, kRow + 1, colour);
        run.screen.raster = background;
        draw_line(run, here(), at(x_first, kRow + 1), at(x_last, kRow),
                  static_cast<Integer>(colour), kSolidLineStyle, LineKind::filled_box);
        if (run.screen.raster != expected) {
          ASSERT_TRUE(rasters_equal(run.screen.raster, expected))
              << "box x " << x_first << " to " << x_last << " colour " << colour;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zant::testing
