/*
 * Turns a key and its held modifiers into a character code and scan code by picking one of four
 * forms (plain, shifted, Ctrl, Alt) from the key's row in a compile-time table. The lookup indexes
 * that table by the key's enum value, so the order of the rows matters and is checked when
 * compiling. The reverse table, from printable character to key and Shift, is built from the same
 * rows, so the two directions agree. All of it is constant data, with no state that changes
 * between calls.
 */
#include "host/keys/pc_keyboard.hpp"

#include <array>

namespace zant::host {

namespace {

// One keystroke of the table, or none.
struct Form {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  // Needed because zero codes cannot mean "none": Ctrl+Pause is the real keystroke (0, 0) and
  // differs from kNone only in this flag.
  bool exists = false;
};

// Takes ints so that character literals, hex codes and computed values can all be passed; each is
// cut to its low eight bits. The form counts as existing even when both codes are 0.
constexpr Form k(int character, int scan) {
  return Form{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan), true};
}
constexpr Form kNone{};

// How Shift and the lock keys act on a key.
enum class Kind : std::uint8_t {
  ordinary,  // Shift gives the shifted form
  letter,    // Shift and CapsLock each swap plain and shifted
  keypad,    // Shift and NumLock each swap the cursor form (plain) and the digit (shifted)
};

// Shift and the lock keys choose only between plain and shifted; the ctrl and alt forms are the
// same whatever else is held.
struct Row {
  PcKey key;
  Kind kind;
  Form plain, shifted, ctrl, alt;
};

constexpr std::uint8_t kGrey = 224;  // the cursor block's character code

// Expects a lowercase ASCII letter, since the other codes are computed from it: 'c' has index 2,
// so its shifted form is 99 - 32 = 67 ('C') and its Ctrl form is 3. All four forms share the scan
// code.
constexpr Row letter(PcKey key, char lower, int scan) {
  const int index = lower - 'a';
  return Row{key,       Kind::letter, k(lower, scan), k(lower - 32, scan), k(index + 1, scan),
             k(0, scan)};
}
// With character code 0 throughout, the scan code alone tells the forms apart, so each modifier
// needs its own: F1 gives 0x3B plain and 0x54 with Shift.
constexpr Row fkey(PcKey key, int plain, int shifted, int ctrl, int alt) {
  return Row{key, Kind::ordinary, k(0, plain), k(0, shifted), k(0, ctrl), k(0, alt)};
}
// Shift changes nothing here, and only the Alt form has character code 0 in place of 224.
constexpr Row grey(PcKey key, int scan, int ctrl, int alt) {
  return Row{key, Kind::ordinary, k(kGrey, scan), k(kGrey, scan), k(kGrey, ctrl), k(0, alt)};
}
// The cursor form and the digit share a scan code and differ in the character: keypad 7 is (0,
// 0x47) or ('7', 0x47).
constexpr Row pad(PcKey key, char digit, int scan, int ctrl) {
  return Row{key, Kind::keypad, k(0, scan), k(digit, scan), k(0, ctrl), kNone};
}

using P = PcKey;
using K = Kind;

// The table, in the order of PcKey.
constexpr std::array<Row, kPcKeyCount> kTable = {{
    letter(P::a, 'a', 0x1E),
    letter(P::b, 'b', 0x30),
    letter(P::c, 'c', 0x2E),
    letter(P::d, 'd', 0x20),
    letter(P::e, 'e', 0x12),
    letter(P::f, 'f', 0x21),
    letter(P::g, 'g', 0x22),
    letter(P::h, 'h', 0x23),
    letter(P::i, 'i', 0x17),
    letter(P::j, 'j', 0x24),
    letter(P::k, 'k', 0x25),
    letter(P::l, 'l', 0x26),
    letter(P::m, 'm', 0x32),
    letter(P::n, 'n', 0x31),
    letter(P::o, 'o', 0x18),
    letter(P::p, 'p', 0x19),
    letter(P::q, 'q', 0x10),
    letter(P::r, 'r', 0x13),
    letter(P::s, 's', 0x1F),
    letter(P::t, 't', 0x14),
    letter(P::u, 'u', 0x16),
    letter(P::v, 'v', 0x2F),
    letter(P::w, 'w', 0x11),
    letter(P::x, 'x', 0x2D),
    letter(P::y, 'y', 0x15),
    letter(P::z, 'z', 0x2C),
    //                   plain          shifted        ctrl           alt
    {P::digit_1, K::ordinary, k('1', 0x02), k('!', 0x02), kNone, k(0, 0x78)},
    {P::digit_2, K::ordinary, k('2', 0x03), k('@', 0x03), k(0, 0x03), k(0, 0x79)},
    {P::digit_3, K::ordinary, k('3', 0x04), k('#', 0x04), kNone, k(0, 0x7A)},
    {P::digit_4, K::ordinary, k('4', 0x05), k('$', 0x05), kNone, k(0, 0x7B)},
    {P::digit_5, K::ordinary, k('5', 0x06), k('%', 0x06), kNone, k(0, 0x7C)},
    {P::digit_6, K::ordinary, k('6', 0x07), k('^', 0x07), k(0x1E, 0x07), k(0, 0x7D)},
    {P::digit_7, K::ordinary, k('7', 0x08), k('&', 0x08), kNone, k(0, 0x7E)},
    {P::digit_8, K::ordinary, k('8', 0x09), k('*', 0x09), kNone, k(0, 0x7F)},
    {P::digit_9, K::ordinary, k('9', 0x0A), k('(', 0x0A), kNone, k(0, 0x80)},
    {P::digit_0, K::ordinary, k('0', 0x0B), k(')', 0x0B), kNone, k(0, 0x81)},
    {P::minus, K::ordinary, k('-', 0x0C), k('_', 0x0C), k(0x1F, 0x0C), k(0, 0x82)},
    {P::equals, K::ordinary, k('=', 0x0D), k('+', 0x0D), kNone, k(0, 0x83)},
    {P::left_bracket, K::ordinary, k('[', 0x1A), k('{', 0x1A), k(0x1B, 0x1A), k(0, 0x1A)},
    {P::right_bracket, K::ordinary, k(']', 0x1B), k('}', 0x1B), k(0x1D, 0x1B), k(0, 0x1B)},
    {P::semicolon, K::ordinary, k(';', 0x27), k(':', 0x27), kNone, k(0, 0x27)},
    {P::apostrophe, K::ordinary, k('\'', 0x28), k('"', 0x28), kNone, k(0, 0x28)},
    {P::grave, K::ordinary, k('`', 0x29), k('~', 0x29), kNone, k(0, 0x29)},
    {P::backslash, K::ordinary, k('\\', 0x2B), k('|', 0x2B), k(0x1C, 0x2B), k(0, 0x2B)},
    {P::comma, K::ordinary, k(',', 0x33), k('<', 0x33), kNone, k(0, 0x33)},
    {P::period, K::ordinary, k('.', 0x34), k('>', 0x34), kNone, k(0, 0x34)},
    {P::slash, K::ordinary, k('/', 0x35), k('?', 0x35), kNone, k(0, 0x35)},
    {P::space, K::ordinary, k(' ', 0x39), k(' ', 0x39), k(' ', 0x39), k(' ', 0x39)},
    {P::escape, K::ordinary, k(0x1B, 0x01), k(0x1B, 0x01), k(0x1B, 0x01), k(0, 0x01)},
    {P::backspace, K::ordinary, k(0x08, 0x0E), k(0x08, 0x0E), k(0x7F, 0x0E), k(0, 0x0E)},
    {P::tab, K::ordinary, k(0x09, 0x0F), k(0, 0x0F), k(0, 0x94), k(0, 0xA5)},
    {P::enter, K::ordinary, k(0x0D, 0x1C), k(0x0D, 0x1C), k(0x0A, 0x1C), k(0, 0x1C)},
    fkey(P::f1, 0x3B, 0x54, 0x5E, 0x68),
    fkey(P::f2, 0x3C, 0x55, 0x5F, 0x69),
    fkey(P::f3, 0x3D, 0x56, 0x60, 0x6A),
    fkey(P::f4, 0x3E, 0x57, 0x61, 0x6B),
    fkey(P::f5, 0x3F, 0x58, 0x62, 0x6C),
    fkey(P::f6, 0x40, 0x59, 0x63, 0x6D),
    fkey(P::f7, 0x41, 0x5A, 0x64, 0x6E),
    fkey(P::f8, 0x42, 0x5B, 0x65, 0x6F),
    fkey(P::f9, 0x43, 0x5C, 0x66, 0x70),
    fkey(P::f10, 0x44, 0x5D, 0x67, 0x71),
    fkey(P::f11, 0x85, 0x87, 0x89, 0x8B),
    fkey(P::f12, 0x86, 0x88, 0x8A, 0x8C),
    grey(P::insert, 0x52, 0x92, 0xA2),
    grey(P::del, 0x53, 0x93, 0xA3),
    grey(P::home, 0x47, 0x77, 0x97),
    grey(P::end, 0x4F, 0x75, 0x9F),
    grey(P::page_up, 0x49, 0x84, 0x99),
    grey(P::page_down, 0x51, 0x76, 0xA1),
    grey(P::up, 0x48, 0x8D, 0x98),
    grey(P::down, 0x50, 0x91, 0xA0),
    grey(P::left, 0x4B, 0x73, 0x9B),
    grey(P::right, 0x4D, 0x74, 0x9D),
    pad(P::keypad_0, '0', 0x52, 0x92),
    pad(P::keypad_1, '1', 0x4F, 0x75),
    pad(P::keypad_2, '2', 0x50, 0x91),
    pad(P::keypad_3, '3', 0x51, 0x76),
    pad(P::keypad_4, '4', 0x4B, 0x73),
    pad(P::keypad_5, '5', 0x4C, 0x8F),
    pad(P::keypad_6, '6', 0x4D, 0x74),
    pad(P::keypad_7, '7', 0x47, 0x77),
    pad(P::keypad_8, '8', 0x48, 0x8D),
    pad(P::keypad_9, '9', 0x49, 0x84),
    pad(P::keypad_period, '.', 0x53, 0x93),
    {P::keypad_slash, K::ordinary, k('/', 0xE0), k('/', 0xE0), k(0, 0x95), k(0, 0xA4)},
    {P::keypad_star, K::ordinary, k('*', 0x37), k('*', 0x37), k(0, 0x96), k(0, 0x37)},
    {P::keypad_minus, K::ordinary, k('-', 0x4A), k('-', 0x4A), k(0, 0x8E), k(0, 0x4A)},
    {P::keypad_plus, K::ordinary, k('+', 0x4E), k('+', 0x4E), k(0, 0x90), k(0, 0x4E)},
    {P::keypad_enter, K::ordinary, k(0x0D, 0xE0), k(0x0D, 0xE0), k(0x0A, 0xE0), k(0, 0xA6)},
    // Print Screen prints the screen, and only Ctrl makes a keystroke of it; Ctrl+Pause
    // is Ctrl+Break, whose buffer entry is the keystroke (0, 0).
    {P::print_screen, K::ordinary, kNone, kNone, k(0, 0x72), kNone},
    {P::pause, K::ordinary, kNone, kNone, k(0, 0x00), kNone},
}};

// Also catches a missing row: the array's size is fixed by kPcKeyCount, so a short list ends in
// zeroed rows whose key is PcKey::a, which matches only at index 0.
consteval bool table_in_key_order() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].key) != i) return false;
  }
  return true;
}
static_assert(table_in_key_order(), "kTable rows must follow the order of PcKey");

// The US layout's printable characters 32 to 126: the key, and whether it is shifted.
constexpr std::array<PcKeyPress, 95> character_keys() {
  std::array<PcKeyPress, 95> keys{};
  // A default PcKeyPress already names the space key, so the entries themselves cannot show which
  // are filled.
  std::array<bool, 95> found{};
  for (const Row& row : kTable) {
    // Rests on the enum's order: the printable keys of the main block all come before escape. The
    // comparison is what drops the keypad's slash, star, minus and plus, which are of ordinary
    // kind, so '/' leads to the main block's key. A new printable main-block key must be placed
    // before escape to be found.
    if (row.kind == Kind::keypad || row.key >= PcKey::escape) continue;
    const Form forms[2] = {row.plain, row.shifted};
    for (int shifted = 0; shifted < 2; ++shifted) {
      const Form form = forms[shifted];
      // Besides skipping absent forms, this keeps the index below within 0 to 94.
      if (!form.exists || form.character < 32 || form.character > 126) continue;
      const std::size_t index = form.character - 32u;
      // Space gives the same character with and without Shift; the plain form is tried first, so
      // it is recorded as unshifted.
      if (found[index]) continue;
      found[index] = true;
      keys[index] = PcKeyPress{row.key, shifted == 1};
    }
  }
  return keys;
}
// Every entry gets filled: 26 letters give 52 characters, ten digits and eleven punctuation keys
// give 42, and space gives 1, which makes 95.
constexpr std::array<PcKeyPress, 95> kCharacterKeys = character_keys();

}  // namespace

// The index is not range-checked, so the key must be one of the enumerators.
std::optional<Keystroke> pc_keystroke(PcKey key, PcModifiers modifiers) {
  const Row& row = kTable[static_cast<std::size_t>(key)];
  Form form;
  // Only one form is used when several modifiers are held: Ctrl+Alt+A gives the Alt form (0,
  // 0x1E), and Shift is not looked at once Alt or Ctrl is down.
  if (modifiers.alt) {
    form = row.alt;
  } else if (modifiers.ctrl) {
    form = row.ctrl;
  } else {
    // A lock key flips what Shift chose, so the two cancel out: CapsLock with Shift+A gives 'a',
    // and NumLock with Shift+keypad 7 gives the cursor form (0, 0x47). Each lock acts on its own
    // kind of key only.
    bool shifted = modifiers.shift;
    if (row.kind == Kind::letter && modifiers.caps_lock) shifted = !shifted;
    if (row.kind == Kind::keypad && modifiers.num_lock) shifted = !shifted;
    form = shifted ? row.shifted : row.plain;
  }
  if (!form.exists) return std::nullopt;
  return Keystroke{form.character, form.scan};
}

std::optional<PcKeyPress> pc_key_for_character(std::uint8_t character) {
  // Must come before the subtraction, which is unsigned: 31 - 32u would wrap to a huge index.
  if (character < 32 || character > 126) return std::nullopt;
  return kCharacterKeys[character - 32u];
}

}  // namespace zant::host
