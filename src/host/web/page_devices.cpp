/*
 * Carries the program's requests for the date, a setting, text, graphics and keys to the page's
 * script and one shared PageScreen. Text output and clearing only alter that screen; it reaches
 * the canvas after a raster or a mode set, or just before the keyboard waits. Page keys arrive as
 * numbers, are translated, and stand in the keyboard's queue until taken.
 */
#include "host/web/page_devices.hpp"

#include "host/keys/usb_keys.hpp"
#include "pc/video_mode.hpp"

namespace zant::host::web {

namespace {
constexpr int kYearScale = 10000;
constexpr int kMonthScale = 100;

WindowKey window_key(std::uint32_t key) {
  WindowKey translated;
  translated.usage = static_cast<std::uint16_t>(key & kUsageMask);
  translated.modifiers = PcModifiers{.shift = (key & kShiftBit) != 0,
                                     .ctrl = (key & kCtrlBit) != 0,
                                     .alt = (key & kAltBit) != 0,
                                     .caps_lock = (key & kCapsLockBit) != 0,
                                     .num_lock = (key & kNumLockBit) != 0};
  return translated;
}
}  // namespace

std::optional<Keystroke> page_keystroke(std::int32_t key) {
  // Tested before the cast: -1 as unsigned has every bit set and would read as usage 0xFFFF with
  // all five modifiers held.
  if (key == kNoKey) return std::nullopt;
  return pc_keystroke_for_window_key(window_key(static_cast<std::uint32_t>(key)));
}

std::optional<std::string> PageOs::environment_variable(std::string_view name) {
  if (name != "NO87") return std::nullopt;
  const auto which = static_cast<std::int32_t>(PageSetting::no87);
  const std::int32_t length = page_setting_length(which);
  // Negative means not set; a length of 0 is a setting present but empty, and gives an empty
  // string.
  if (length < 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(length), '\0');
  if (length > 0) page_setting_copy(which, value.data());
  return value;
}

CalendarDate PageOs::today() {
  const std::int32_t date = page_today();
  // 20240315 gives year 2024, then 202403 % 100 = 3, then 15.
  return CalendarDate{date / kYearScale, date / kMonthScale % kMonthScale, date % kMonthScale};
}

std::optional<DeviceError> PageOs::write_standard_output(std::string_view bytes) {
  screen_.text().write(bytes);
  return std::nullopt;
}

void PageOs::write_diagnostic(std::string_view bytes) {
  page_diagnostic(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

PageDisplay::PageDisplay(PageScreen& screen, bool graphics_available)
    : screen_(screen), graphics_available_(graphics_available) {
  if (!graphics_available_) set_equipment_byte(kMonochromeEquipment);
}

VideoState PageDisplay::video_state() {
  VideoState state;
  if (!graphics_available_) state.mode = VideoMode::monochrome_text_80x25;
  return state;
}

DisplayKind PageDisplay::display_kind() {
  if (!graphics_available_) return DisplayKind{DisplayAdapter::monochrome, Monitor::monochrome};
  return DisplayKind{};
}

void PageDisplay::clear_text_screen() {
  screen_.text().clear();
}

void PageDisplay::enter_graphics_mode() {
  screen_.enter_graphics_mode();
}

void PageDisplay::show(const Raster& raster) {
  if (!screen_.in_graphics_mode()) return;
  screen_.set_raster(raster);
  screen_.present();
}

void PageDisplay::set_video_mode(const VideoState& state) {
  if (state.mode == VideoMode::graphics_640x200) {
    screen_.enter_graphics_mode();
  } else {
    // Every other mode counts as text, and entering it clears the text even when the display is
    // already in text mode.
    screen_.enter_text_mode();
  }
  screen_.present();
}

KeyAvailability PageKeyboard::keystroke_waiting() {
  take_page_keys();
  if (keys_.empty()) {
    screen_.present();
    // Waits at most once, so a resize or an unreported key can leave the queue empty and the
    // answer none. The key that ended the wait is queued before any that followed it, keeping
    // their order.
    queue_page_key(page_wait(wait_kind_));
    take_page_keys();
  }
  return keys_.empty() ? KeyAvailability::none : KeyAvailability::waiting;
}

Keystroke PageKeyboard::take_keystroke() {
  if (keys_.empty()) return Keystroke{};
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

void PageKeyboard::flush() {
  // Keys wait in two places, the page's own queue and keys_; both must be emptied.
  page_flush_keys();
  keys_.clear();
}

std::optional<Keystroke> PageKeyboard::wait_keystroke() {
  wait_kind_ = PageWait::any_key;
  std::optional<Keystroke> key = KeyboardService::wait_keystroke();
  // keystroke_waiting passes wait_kind_ to the page, so it goes back to poll for later waits.
  wait_kind_ = PageWait::poll;
  return key;
}

void PageKeyboard::take_page_keys() {
  for (std::int32_t key = page_take_key(); key != kNoKey; key = page_take_key()) {
    queue_page_key(key);
  }
}

void PageKeyboard::queue_page_key(std::int32_t key) {
  if (const std::optional<Keystroke> keystroke = page_keystroke(key)) keys_.push_back(*keystroke);
}

}  // namespace zant::host::web
