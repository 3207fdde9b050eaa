/*
 * Answers questions about a display without drawing one: `none` reports a monochrome adapter in
 * 80x25 text with an equipment byte to match, while `offscreen` keeps the default answers.
 */
#include "host/run/headless_display.hpp"

namespace zant::host {

HeadlessDisplay::HeadlessDisplay(Kind kind) : kind_(kind) {
  if (kind_ == Kind::none) set_equipment_byte(kMonochromeEquipment);
}

VideoState HeadlessDisplay::video_state() {
  VideoState state;
  if (kind_ == Kind::none) state.mode = VideoMode::monochrome_text_80x25;
  return state;
}

DisplayKind HeadlessDisplay::display_kind() {
  if (kind_ == Kind::none) return DisplayKind{DisplayAdapter::monochrome, Monitor::monochrome};
  return DisplayKind{};
}

}  // namespace zant::host
