/*
 * Switches the display between the start-up text mode and the graphics mode, and clears it. The
 * platform's video is changed first and the run's own records (mode, raster, viewport, cursors)
 * are brought into line after it. The screen counts as taken over even when a mode request then
 * ends in error 5.
 */
#include "screen/screen_mode.hpp"

#include "screen/screen_services.hpp"
#include "system/run_time_error.hpp"

namespace zant {

namespace {

void reset_drawing_state(DrawingState& drawing) {
  drawing.graphics_viewport = GraphicsViewport{};
  // Needs the viewport reset above, as the centre is worked out from it.
  drawing.graphics_cursor = viewport_centre(drawing.graphics_viewport);
}

void enter_graphics_mode(ScreenServices& run) {
  run.platform.video.enter_graphics_mode();
  run.screen.video_mode = VideoMode::graphics_640x200;
  run.screen.raster.fill(0);
  reset_drawing_state(run.drawing);
  run.screen.cursor = TextPosition{1, 1};
}

}  // namespace

void take_over_screen(ScreenServices& run) {
  run.state.screen_taken_over = true;
}

void set_screen_mode(ScreenServices& run, CallSite site, Integer mode) {
  take_over_screen(run);
  if (mode == kGraphicsScreenMode) {
    // Returning here keeps the picture, the viewport and both cursors.
    if (in_graphics_mode(run.screen)) return;
    if (!run.state.graphics_mode_available) {
      raise_run_time_error(run, site, ErrorCode::illegal_function_call);
    }
    enter_graphics_mode(run);
    return;
  }
  const VideoState& start_up = run.state.start_up_video;
  if (mode == kStartUpTextScreenMode && is_text_mode(start_up.mode)) {
    if (run.screen.video_mode == start_up.mode) return;
    run.platform.video.set_video_mode(start_up);
    run.screen.video_mode = start_up.mode;
    run.screen.cursor = TextPosition{1, 1};
    return;
  }
  raise_run_time_error(run, site, ErrorCode::illegal_function_call);
}

void clear_screen(ScreenServices& run) {
  take_over_screen(run);
  if (in_graphics_mode(run.screen)) {
    run.screen.raster.fill(0);
    // Unlike entering the mode, clearing keeps the current viewport and recentres the cursor
    // within it.
    run.drawing.graphics_cursor = viewport_centre(run.drawing.graphics_viewport);
  } else {
    run.platform.video.clear_text_screen();
  }
  run.screen.cursor = TextPosition{1, 1};
}

}  // namespace zant
