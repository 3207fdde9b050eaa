#include "host/vt/input_patterns.hpp"

#include <array>
#include <utility>

#include "host/vt/control_sequence.hpp"

namespace zant::host {

namespace {

constexpr std::uint8_t kDel = 0x7F;
constexpr PcModifiers kCtrl{.ctrl = true};
constexpr PcModifiers kShift{.shift = true};

template <typename Name, std::size_t N>
using KeyTable = std::array<std::pair<Name, PcKey>, N>;

template <typename Name, std::size_t N>
std::optional<PcKey> look_up(const KeyTable<Name, N>& table, Name name) {
  for (const auto& [named, key] : table) {
    if (named == name) return key;
  }
  return std::nullopt;
}

PcKey letter_key(int index) {
  return static_cast<PcKey>(static_cast<int>(PcKey::a) + index);
}
PcKey function_key(int index) {
  return static_cast<PcKey>(static_cast<int>(PcKey::f1) + index);
}
PcKey keypad_digit(int digit) {
  return static_cast<PcKey>(static_cast<int>(PcKey::keypad_0) + digit);
}

// Control characters that are not Ctrl with a letter.
constexpr KeyTable<std::uint8_t, 8> kControlKeys{{
    {0x00, PcKey::digit_2},  // Ctrl+2, Ctrl+Space, Ctrl+@
    {0x08, PcKey::backspace},
    {0x09, PcKey::tab},
    {0x0D, PcKey::enter},
    {0x1C, PcKey::backslash},
    {0x1D, PcKey::right_bracket},
    {0x1E, PcKey::digit_6},
    {0x1F, PcKey::minus},
}};

// The keys of "CSI n ~" (and rxvt's "$", "^", "@" endings).
constexpr KeyTable<int, 20> kTildeKeys{{
    {1, PcKey::home},    {2, PcKey::insert},    {3, PcKey::del},  {4, PcKey::end},
    {5, PcKey::page_up}, {6, PcKey::page_down}, {7, PcKey::home}, {8, PcKey::end},
    {11, PcKey::f1},     {12, PcKey::f2},       {13, PcKey::f3},  {14, PcKey::f4},
    {15, PcKey::f5},     {17, PcKey::f6},       {18, PcKey::f7},  {19, PcKey::f8},
    {20, PcKey::f9},     {21, PcKey::f10},      {23, PcKey::f11}, {24, PcKey::f12},
}};

// The final letters that CSI and SS3 share.
constexpr KeyTable<std::uint8_t, 11> kLetterKeys{{
    {'A', PcKey::up},
    {'B', PcKey::down},
    {'C', PcKey::right},
    {'D', PcKey::left},
    {'H', PcKey::home},
    {'F', PcKey::end},
    {'E', PcKey::keypad_5},  // the keypad's middle key, NumLock off
    {'P', PcKey::f1},
    {'Q', PcKey::f2},
    {'R', PcKey::f3},
    {'S', PcKey::f4},
}};

// The keypad in application mode, besides its digits ("ESC O p" to "ESC O y").
constexpr KeyTable<std::uint8_t, 6> kKeypadKeys{{
    {'M', PcKey::keypad_enter},
    {'j', PcKey::keypad_star},
    {'k', PcKey::keypad_plus},
    {'m', PcKey::keypad_minus},
    {'n', PcKey::keypad_period},
    {'o', PcKey::keypad_slash},
}};

std::optional<KeyPress> with(std::optional<PcKey> key, PcModifiers modifiers) {
  if (!key) return std::nullopt;
  return KeyPress{*key, modifiers};
}

std::optional<KeyPress> with_more(std::optional<KeyPress> press, PcModifiers modifiers) {
  if (!press) return std::nullopt;
  return KeyPress{press->key, combined(press->modifiers, modifiers)};
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8); Meta is taken as Alt.
PcModifiers modifiers_of_parameter(int parameter) {
  PcModifiers modifiers;
  if (parameter < 2 || parameter > 16) return modifiers;
  const int bits = parameter - 1;
  modifiers.shift = (bits & 1) != 0;
  modifiers.alt = (bits & 2) != 0 || (bits & 8) != 0;
  modifiers.ctrl = (bits & 4) != 0;
  return modifiers;
}

// A CSI key's modifiers are its second number, an SS3 key's its only one.
PcModifiers csi_modifiers(const KeySequence& sequence) {
  return modifiers_of_parameter(sequence.numbers.size() > 1 ? sequence.numbers[1] : 1);
}
PcModifiers ss3_modifiers(const KeySequence& sequence) {
  return modifiers_of_parameter(sequence.numbers[0]);
}

// A character named by its code (kitty's "CSI code u", xterm's "CSI 27;m;code ~").
std::optional<KeyPress> key_of_code(int code) {
  switch (code) {
    case 9:
      return KeyPress{PcKey::tab, {}};
    case 13:
      return KeyPress{PcKey::enter, {}};
    case 27:
      return KeyPress{PcKey::escape, {}};
    case 8:
    case 127:
      return KeyPress{PcKey::backspace, {}};
    default:
      break;
  }
  if (code >= 32 && code <= 126) return key_of_byte(static_cast<std::uint8_t>(code));
  return std::nullopt;
}

// The keys' sequences, each a row of the table below.

std::optional<KeyPress> tilde_key(const KeySequence& sequence) {
  if (sequence.numbers[0] == 27 && sequence.numbers.size() >= 3) {  // xterm's modifyOtherKeys
    return with_more(key_of_code(sequence.numbers[2]), csi_modifiers(sequence));
  }
  return with(look_up(kTildeKeys, sequence.numbers[0]), csi_modifiers(sequence));
}

// rxvt: "$" Shift, "^" Ctrl, "@" Ctrl+Shift.
std::optional<KeyPress> rxvt_editing_key(const KeySequence& sequence) {
  if (sequence.numbers.size() != 1) return std::nullopt;
  const std::uint8_t ending = sequence.final_byte;
  return with(look_up(kTildeKeys, sequence.numbers[0]),
              PcModifiers{.shift = ending != '^', .ctrl = ending != '$'});
}

std::optional<KeyPress> back_tab(const KeySequence& sequence) {
  return KeyPress{PcKey::tab, combined(csi_modifiers(sequence), kShift)};
}

std::optional<KeyPress> key_of_code_sequence(const KeySequence& sequence) {
  return with_more(key_of_code(sequence.numbers[0]), csi_modifiers(sequence));
}

std::optional<KeyPress> arrow_of_small_letter(std::uint8_t letter, PcModifiers modifiers) {
  return with(look_up(kLetterKeys, static_cast<std::uint8_t>(letter - 'a' + 'A')), modifiers);
}

// rxvt: Shift with an arrow, "CSI a" to "CSI d".
std::optional<KeyPress> rxvt_shifted_arrow(const KeySequence& sequence) {
  if (!sequence.bare) return std::nullopt;
  return arrow_of_small_letter(sequence.final_byte, kShift);
}

// "CSI A" plainly, or "CSI 1 ; m A" with modifiers; any other first number is no key.
std::optional<KeyPress> csi_letter_key(const KeySequence& sequence) {
  if (sequence.numbers[0] > 1) return std::nullopt;
  return with(look_up(kLetterKeys, sequence.final_byte), csi_modifiers(sequence));
}

// The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
std::optional<KeyPress> linux_function_key(const KeySequence& sequence) {
  return KeyPress{function_key(sequence.final_byte - 'A'), {}};
}

std::optional<KeyPress> ss3_letter_key(const KeySequence& sequence) {
  return with(look_up(kLetterKeys, sequence.final_byte), ss3_modifiers(sequence));
}

PcModifiers with_num_lock(PcModifiers modifiers) {
  modifiers.num_lock = true;
  return modifiers;
}

std::optional<KeyPress> keypad_digit_key(const KeySequence& sequence) {
  return KeyPress{keypad_digit(sequence.final_byte - 'p'), with_num_lock(ss3_modifiers(sequence))};
}

std::optional<KeyPress> keypad_key(const KeySequence& sequence) {
  return with(look_up(kKeypadKeys, sequence.final_byte), with_num_lock(ss3_modifiers(sequence)));
}

// rxvt: Ctrl with an arrow, "ESC O a" to "ESC O d".
std::optional<KeyPress> rxvt_ctrl_arrow(const KeySequence& sequence) {
  return arrow_of_small_letter(sequence.final_byte, combined(ss3_modifiers(sequence), kCtrl));
}

// The text area's reply has three numbers: 4, the height and the width.
bool has_three_numbers(std::string_view reply) {
  return csi_numbers(reply.substr(2, reply.size() - 3)).size() == 3;
}

constexpr const char* kCsiFinalLetters = "ABCDEFHPQRS";

constexpr std::array<InputPattern, 16> kPatterns{{
    // The terminal's replies to the queries (graphics_query() and sixel_area_query()).
    {"\x1b[?", Body::numbers, "c", nullptr, ReplyKind::device_attributes, nullptr, true},
    {"\x1b[?", Body::numbers, "S", nullptr, ReplyKind::graphics_attributes},
    {"\x1b[4;", Body::numbers, "t", nullptr, ReplyKind::text_area, &has_three_numbers},
    {"\x1b_G", Body::text, "", nullptr, ReplyKind::kitty_graphics},
    {"\x1b]11;", Body::text, "\a", nullptr, ReplyKind::background_colour},
    // Keys as xterm, tmux, kitty, rxvt and the Linux console send them.
    {"\x1b[", Body::parameters, "~", &tilde_key},
    {"\x1b[", Body::parameters, "$^@", &rxvt_editing_key},
    {"\x1b[", Body::parameters, "Z", &back_tab},
    {"\x1b[", Body::parameters, "u", &key_of_code_sequence},
    {"\x1b[", Body::parameters, "abcd", &rxvt_shifted_arrow},
    {"\x1b[", Body::parameters, kCsiFinalLetters, &csi_letter_key},
    {"\x1b[[", Body::none, "ABCDE", &linux_function_key},
    {"\x1bO", Body::modifier, kCsiFinalLetters, &ss3_letter_key},
    {"\x1bO", Body::modifier, "pqrstuvwxy", &keypad_digit_key},
    {"\x1bO", Body::modifier, "Mjkmno", &keypad_key},
    {"\x1bO", Body::modifier, "abcd", &rxvt_ctrl_arrow},
}};

}  // namespace

std::span<const InputPattern> input_patterns() {
  return kPatterns;
}

const InputPattern* key_pattern(std::string_view opening, std::uint8_t final_byte) {
  for (const InputPattern& pattern : kPatterns) {
    if (pattern.key != nullptr && pattern.opening.view() == opening &&
        pattern.finals.view().find(static_cast<char>(final_byte)) != std::string_view::npos) {
      return &pattern;
    }
  }
  return nullptr;
}

std::optional<KeyPress> key_of_byte(std::uint8_t byte) {
  if (byte < 0x20 || byte == kDel) {
    if (byte == kDel) return KeyPress{PcKey::backspace, {}};
    if (const auto key = look_up(kControlKeys, byte)) {
      const bool ctrl = byte == 0x00 || byte >= 0x1C;
      return KeyPress{*key, ctrl ? kCtrl : PcModifiers{}};
    }
    if (byte >= 0x01 && byte <= 0x1A) return KeyPress{letter_key(byte - 1), kCtrl};
  }
  if (const auto press = pc_key_for_character(byte)) {
    return KeyPress{press->key, PcModifiers{.shift = press->shift}};
  }
  return std::nullopt;
}

}  // namespace zant::host
