/*
 * Shows nothing: the kind given at construction fixes the start-up mode, the equipment byte and
 * the adapter reported, chosen to agree with each other. A caller meets either a VGA colour
 * machine in mode 3 or a monochrome one in mode 7.
 */
#include "platform/host/headless_display.hpp"

namespace zant::host {

namespace {
constexpr std::uint8_t kMonochromeTextMode = 7;
constexpr std::uint8_t kColourTextMode = 3;
// Equipment bytes: initial video 80 x 25 monochrome (bits 4-5 = 11) or colour (10).
constexpr std::uint8_t kMonochromeEquipment = 0x30;
constexpr std::uint8_t kColourEquipment = 0x20;
}  // namespace

HeadlessDisplay::HeadlessDisplay(Kind kind) : kind_(kind) {
  const bool none = kind_ == Kind::none;
  start_up_.mode = none ? kMonochromeTextMode : kColourTextMode;
  equipment_ = none ? kMonochromeEquipment : kColourEquipment;
}

DisplayKind HeadlessDisplay::display_kind() {
  if (kind_ == Kind::none) return DisplayKind{DisplayAdapter::monochrome, Monitor::monochrome};
  return DisplayKind{DisplayAdapter::vga, Monitor::analog_colour};
}

}  // namespace zant::host
