/*
 * Translates a window's key, named by its USB HID usage, into a PC keystroke in two steps: a table
 * here turns the usage into a PcKey, and pc_keystroke() turns that key and its modifiers into
 * codes. Either step may come up empty, and the result is then empty too. This table holds
 * positions only, so a change to a character or scan code belongs in the keystroke table.
 */
#include "host/keys/usb_keys.hpp"

#include <iterator>

namespace zant::host {

namespace {

// Several usages may lead to one key, as 0x31 and 0x32 both do to backslash, so the mapping cannot
// be inverted uniquely.
struct UsageKey {
  // As wide as WindowKey::usage, so a value above 0xFF is compared whole and cannot pass for a
  // listed key.
  std::uint16_t usage;
  PcKey key;
};

// The PC key at each position of a USB keyboard (HID usage page 7). Keys a PC keyboard
// does not have (the 102nd key of the ISO layout, the application key, media keys)
// and the modifiers themselves are not listed.
constexpr UsageKey kUsageKeys[] = {
    {0x04, PcKey::a},
    {0x05, PcKey::b},
    {0x06, PcKey::c},
    {0x07, PcKey::d},
    {0x08, PcKey::e},
    {0x09, PcKey::f},
    {0x0A, PcKey::g},
    {0x0B, PcKey::h},
    {0x0C, PcKey::i},
    {0x0D, PcKey::j},
    {0x0E, PcKey::k},
    {0x0F, PcKey::l},
    {0x10, PcKey::m},
    {0x11, PcKey::n},
    {0x12, PcKey::o},
    {0x13, PcKey::p},
    {0x14, PcKey::q},
    {0x15, PcKey::r},
    {0x16, PcKey::s},
    {0x17, PcKey::t},
    {0x18, PcKey::u},
    {0x19, PcKey::v},
    {0x1A, PcKey::w},
    {0x1B, PcKey::x},
    {0x1C, PcKey::y},
    {0x1D, PcKey::z},
    {0x1E, PcKey::digit_1},
    {0x1F, PcKey::digit_2},
    {0x20, PcKey::digit_3},
    {0x21, PcKey::digit_4},
    {0x22, PcKey::digit_5},
    {0x23, PcKey::digit_6},
    {0x24, PcKey::digit_7},
    {0x25, PcKey::digit_8},
    {0x26, PcKey::digit_9},
    {0x27, PcKey::digit_0},
    {0x28, PcKey::enter},
    {0x29, PcKey::escape},
    {0x2A, PcKey::backspace},
    {0x2B, PcKey::tab},
    {0x2C, PcKey::space},
    {0x2D, PcKey::minus},
    {0x2E, PcKey::equals},
    {0x2F, PcKey::left_bracket},
    {0x30, PcKey::right_bracket},
    {0x31, PcKey::backslash},
    // The ISO layout's key beside Enter sits where the PC has its backslash key.
    {0x32, PcKey::backslash},
    {0x33, PcKey::semicolon},
    {0x34, PcKey::apostrophe},
    {0x35, PcKey::grave},
    {0x36, PcKey::comma},
    {0x37, PcKey::period},
    {0x38, PcKey::slash},
    {0x3A, PcKey::f1},
    {0x3B, PcKey::f2},
    {0x3C, PcKey::f3},
    {0x3D, PcKey::f4},
    {0x3E, PcKey::f5},
    {0x3F, PcKey::f6},
    {0x40, PcKey::f7},
    {0x41, PcKey::f8},
    {0x42, PcKey::f9},
    {0x43, PcKey::f10},
    {0x44, PcKey::f11},
    {0x45, PcKey::f12},
    {0x46, PcKey::print_screen},
    {0x48, PcKey::pause},
    {0x49, PcKey::insert},
    {0x4A, PcKey::home},
    {0x4B, PcKey::page_up},
    {0x4C, PcKey::del},
    {0x4D, PcKey::end},
    {0x4E, PcKey::page_down},
    {0x4F, PcKey::right},
    {0x50, PcKey::left},
    {0x51, PcKey::down},
    {0x52, PcKey::up},
    {0x54, PcKey::keypad_slash},
    {0x55, PcKey::keypad_star},
    {0x56, PcKey::keypad_minus},
    {0x57, PcKey::keypad_plus},
    {0x58, PcKey::keypad_enter},
    {0x59, PcKey::keypad_1},
    {0x5A, PcKey::keypad_2},
    {0x5B, PcKey::keypad_3},
    {0x5C, PcKey::keypad_4},
    {0x5D, PcKey::keypad_5},
    {0x5E, PcKey::keypad_6},
    {0x5F, PcKey::keypad_7},
    {0x60, PcKey::keypad_8},
    {0x61, PcKey::keypad_9},
    {0x62, PcKey::keypad_0},
    {0x63, PcKey::keypad_period},
};

// Compares each entry with those after it, at compile time only. Repeated keys are allowed;
// repeated usages are not.
consteval bool usages_listed_once() {
  for (std::size_t i = 0; i < std::size(kUsageKeys); ++i) {
    for (std::size_t j = i + 1; j < std::size(kUsageKeys); ++j) {
      if (kUsageKeys[i].usage == kUsageKeys[j].usage) return false;
    }
  }
  return true;
}
// The lookup stops at the first match, so a second entry for a usage would never be reached.
static_assert(usages_listed_once(), "each usage may be listed once");

}  // namespace

// Searches the list from the start, so gaps need no placeholder entries: 0x39 (CapsLock) and the
// default usage 0 match nothing and give an empty result.
std::optional<PcKey> pc_key_at_usage(std::uint16_t usage) {
  for (const UsageKey& entry : kUsageKeys) {
    if (entry.usage == usage) return entry.key;
  }
  return std::nullopt;
}

// Usage 0x04 with Shift becomes PcKey::a and then ('A', 0x1E). Usage 0x1E with Ctrl is found as
// digit_1 but still gives nothing, as that key has no Ctrl form.
std::optional<Keystroke> pc_keystroke_for_window_key(const WindowKey& key) {
  const std::optional<PcKey> pc_key = pc_key_at_usage(key.usage);
  if (!pc_key) return std::nullopt;
  return pc_keystroke(*pc_key, key.modifiers);
}

}  // namespace zant::host
