#include "host/keys/scan_codes.hpp"

#include <array>

namespace zant::host {

namespace {

using P = PcKey;

// The keys of the main block and the keypad, by make code without the prefix; a gap
// is a modifier, a lock key or a code no key of the PC makes alone.
// clang-format off
constexpr std::array<std::optional<PcKey>, 0x59> kPlain = {{
    std::nullopt,  P::escape,     P::digit_1,      P::digit_2,        // 00
    P::digit_3,    P::digit_4,    P::digit_5,      P::digit_6,        // 04
    P::digit_7,    P::digit_8,    P::digit_9,      P::digit_0,        // 08
    P::minus,      P::equals,     P::backspace,    P::tab,            // 0C
    P::q,          P::w,          P::e,            P::r,              // 10
    P::t,          P::y,          P::u,            P::i,              // 14
    P::o,          P::p,          P::left_bracket, P::right_bracket,  // 18
    P::enter,      std::nullopt,  P::a,            P::s,              // 1C: 1D Ctrl
    P::d,          P::f,          P::g,            P::h,              // 20
    P::j,          P::k,          P::l,            P::semicolon,      // 24
    P::apostrophe, P::grave,      std::nullopt,    P::backslash,      // 28: 2A left Shift
    P::z,          P::x,          P::c,            P::v,              // 2C
    P::b,          P::n,          P::m,            P::comma,          // 30
    P::period,     P::slash,      std::nullopt,    P::keypad_star,    // 34: 36 right Shift
    std::nullopt,  P::space,      std::nullopt,    P::f1,             // 38: Alt, 3A CapsLock
    P::f2,         P::f3,         P::f4,           P::f5,             // 3C
    P::f6,         P::f7,         P::f8,           P::f9,             // 40
    P::f10,        P::pause,      std::nullopt,    P::keypad_7,       // 44: 46 ScrollLock
    P::keypad_8,   P::keypad_9,   P::keypad_minus, P::keypad_4,       // 48
    P::keypad_5,   P::keypad_6,   P::keypad_plus,  P::keypad_1,       // 4C
    P::keypad_2,   P::keypad_3,   P::keypad_0,     P::keypad_period,  // 50
    std::nullopt,  std::nullopt,  std::nullopt,    P::f11,            // 54: SysRq, -, ISO 102nd
    P::f12,                                                           // 58
}};
// clang-format on

struct ExtendedKey {
  std::uint8_t scan;
  PcKey key;
};

// The keys behind the E0 prefix: the enhanced keyboard's additions.
constexpr ExtendedKey kExtended[] = {
    {0x1C, P::keypad_enter}, {0x35, P::keypad_slash}, {0x37, P::print_screen},
    {0x46, P::pause},  // Ctrl+Pause, which Windows reports as Break
    {0x47, P::home},         {0x48, P::up},           {0x49, P::page_up},
    {0x4B, P::left},         {0x4D, P::right},        {0x4F, P::end},
    {0x50, P::down},         {0x51, P::page_down},    {0x52, P::insert},
    {0x53, P::del},
};

}  // namespace

std::optional<PcKey> pc_key_at_scan_code(std::uint8_t scan, bool extended) {
  if (!extended) return scan < kPlain.size() ? kPlain[scan] : std::nullopt;
  for (const ExtendedKey& entry : kExtended) {
    if (entry.scan == scan) return entry.key;
  }
  return std::nullopt;
}

std::optional<Keystroke> pc_keystroke_for_scan_code(const ScanCodeKey& key) {
  const std::optional<PcKey> pc_key = pc_key_at_scan_code(key.scan, key.extended);
  if (!pc_key) return std::nullopt;
  return pc_keystroke(*pc_key, key.modifiers);
}

}  // namespace zant::host
