// The frame of the page and its grid: one box outline, then five horizontal and seven
// vertical lines, drawn over the prompt where they cross it.
#include "calendar/calendar.hpp"
#include "screen/lines.hpp"
#include "system/reals.hpp"

namespace zant {

namespace {

constexpr Single kFirstY = 8.0f;
constexpr Single kYStep = 39.0f;
constexpr Single kYLimit = 200.0f;
constexpr Single kFirstX = 0.0f;
constexpr Single kXStep = 90.0f;
constexpr Single kXLimit = 600.0f;
constexpr Single kLeftX = 0.0f;
constexpr Single kRightX = 637.0f;
constexpr Single kTopY = 8.0f;
constexpr Single kBottomY = 199.0f;

}  // namespace

void draw_frame_and_grid(Run& run, CalendarVariables& v) {
  draw_line(run, here(), LinePoint::integers(0, 8), LinePoint::integers(637, 199), 3, -1,
            LineKind::box_outline);
  run_loop(run, here(), v.sweep, kFirstY, kYLimit, kYStep, [&] {
    draw_line(run, here(), LinePoint::singles(kLeftX, v.sweep),
              LinePoint::singles(kRightX, v.sweep), -1, -1, LineKind::line);
  });
  run_loop(run, here(), v.sweep, kFirstX, kXLimit, kXStep, [&] {
    draw_line(run, here(), LinePoint::singles(v.sweep, kTopY),
              LinePoint::singles(v.sweep, kBottomY), -1, -1, LineKind::line);
  });
}

}  // namespace zant
