#include "host/vt/terminal_key_decoder.hpp"

#include <optional>

#include "host/page/cp437.hpp"
#include "host/vt/control_sequence.hpp"

namespace zant::host {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kDel = 0x7F;
// No key's sequence is longer; anything longer is read to its end and dropped.
constexpr std::size_t kLongestParameters = 24;

struct KeyPress {
  PcKey key;
  PcModifiers modifiers;
};

PcKey letter_key(int index) {
  return static_cast<PcKey>(static_cast<int>(PcKey::a) + index);
}
PcKey function_key(int index) {
  return static_cast<PcKey>(static_cast<int>(PcKey::f1) + index);
}
PcKey keypad_digit(int digit) {
  return static_cast<PcKey>(static_cast<int>(PcKey::keypad_0) + digit);
}

// The key a single byte stands for outside any sequence.
std::optional<KeyPress> key_of_byte(std::uint8_t byte) {
  const PcModifiers ctrl{.ctrl = true};
  switch (byte) {
    case 0x00:
      return KeyPress{PcKey::digit_2, ctrl};  // Ctrl+2, Ctrl+Space, Ctrl+@
    case 0x08:
    case kDel:
      return KeyPress{PcKey::backspace, {}};
    case 0x09:
      return KeyPress{PcKey::tab, {}};
    case 0x0D:
      return KeyPress{PcKey::enter, {}};
    case 0x1C:
      return KeyPress{PcKey::backslash, ctrl};
    case 0x1D:
      return KeyPress{PcKey::right_bracket, ctrl};
    case 0x1E:
      return KeyPress{PcKey::digit_6, ctrl};
    case 0x1F:
      return KeyPress{PcKey::minus, ctrl};
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) return KeyPress{letter_key(byte - 1), ctrl};
  if (const auto press = pc_key_for_character(byte)) {
    return KeyPress{press->key, PcModifiers{.shift = press->shift}};
  }
  return std::nullopt;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
PcModifiers modifiers_of_parameter(int parameter) {
  PcModifiers modifiers;
  if (parameter < 2 || parameter > 16) return modifiers;
  const int bits = parameter - 1;
  modifiers.shift = (bits & 1) != 0;
  modifiers.alt = (bits & 2) != 0 || (bits & 8) != 0;
  modifiers.ctrl = (bits & 4) != 0;
  return modifiers;
}

// The keys of "CSI n ~" (and rxvt's "$", "^", "@" endings).
std::optional<PcKey> key_of_tilde_number(int number) {
  switch (number) {
    case 1:
    case 7:
      return PcKey::home;
    case 2:
      return PcKey::insert;
    case 3:
      return PcKey::del;
    case 4:
    case 8:
      return PcKey::end;
    case 5:
      return PcKey::page_up;
    case 6:
      return PcKey::page_down;
    case 11:
      return PcKey::f1;
    case 12:
      return PcKey::f2;
    case 13:
      return PcKey::f3;
    case 14:
      return PcKey::f4;
    case 15:
      return PcKey::f5;
    case 17:
      return PcKey::f6;
    case 18:
      return PcKey::f7;
    case 19:
      return PcKey::f8;
    case 20:
      return PcKey::f9;
    case 21:
      return PcKey::f10;
    case 23:
      return PcKey::f11;
    case 24:
      return PcKey::f12;
    default:
      return std::nullopt;
  }
}

// The keys of the final letters that CSI and SS3 share.
std::optional<PcKey> key_of_final_letter(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return PcKey::up;
    case 'B':
      return PcKey::down;
    case 'C':
      return PcKey::right;
    case 'D':
      return PcKey::left;
    case 'H':
      return PcKey::home;
    case 'F':
      return PcKey::end;
    case 'E':
      return PcKey::keypad_5;  // the keypad's middle key, NumLock off
    case 'P':
      return PcKey::f1;
    case 'Q':
      return PcKey::f2;
    case 'R':
      return PcKey::f3;
    case 'S':
      return PcKey::f4;
    default:
      return std::nullopt;
  }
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

PcModifiers combined(PcModifiers a, PcModifiers b) {
  return PcModifiers{a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt,
                     a.caps_lock || b.caps_lock, a.num_lock || b.num_lock};
}

}  // namespace

void TerminalKeyDecoder::feed(std::span<const std::uint8_t> bytes, std::vector<Keystroke>& keys) {
  for (const std::uint8_t byte : bytes) take(byte, keys);
}

void TerminalKeyDecoder::resolve_pending(std::vector<Keystroke>& keys) {
  const bool alt = alt_;
  const State state = state_;
  const bool nothing_read = parameters_.empty() && !overlong_;
  reset();
  switch (state) {
    case State::escape:
      emit(PcKey::escape, PcModifiers{.alt = alt}, keys);
      break;
    case State::csi:
      if (nothing_read) emit(PcKey::left_bracket, PcModifiers{.alt = true}, keys);
      break;
    case State::ss3:
      if (nothing_read) emit(PcKey::o, PcModifiers{.shift = true, .alt = true}, keys);
      break;
    case State::ground:
    case State::linux_function:
    case State::utf8:
      break;
  }
}

void TerminalKeyDecoder::reset() {
  state_ = State::ground;
  alt_ = false;
  parameters_.clear();
  overlong_ = false;
  code_point_ = 0;
  continuation_bytes_ = 0;
}

void TerminalKeyDecoder::emit(PcKey key, PcModifiers modifiers, std::vector<Keystroke>& keys) {
  if (const auto keystroke = pc_keystroke(key, modifiers)) keys.push_back(*keystroke);
}

void TerminalKeyDecoder::take(std::uint8_t byte, std::vector<Keystroke>& keys) {
  switch (state_) {
    case State::ground:
      take_ground(byte, false, keys);
      return;
    case State::escape:
      take_escape(byte, keys);
      return;
    case State::csi:
      take_csi(byte, keys);
      return;
    case State::ss3:
      take_ss3(byte, keys);
      return;
    case State::linux_function:
      take_linux_function(byte, keys);
      return;
    case State::utf8:
      take_utf8(byte, keys);
      return;
  }
}

// Starts over at `byte`: what was read of a sequence is dropped.
void TerminalKeyDecoder::restart_at(std::uint8_t byte, std::vector<Keystroke>& keys) {
  reset();
  take(byte, keys);
}

void TerminalKeyDecoder::take_escape(std::uint8_t byte, std::vector<Keystroke>& keys) {
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == kEsc) {
    // ESC ESC: Alt for whatever follows; a third ESC makes the first pair Alt+Esc.
    if (alt_) emit(PcKey::escape, PcModifiers{.alt = true}, keys);
    alt_ = true;
  } else {
    state_ = State::ground;
    alt_ = false;
    take_ground(byte, true, keys);
  }
}

void TerminalKeyDecoder::take_csi(std::uint8_t byte, std::vector<Keystroke>& keys) {
  // A control byte is not part of any sequence: it is read afresh.
  if (byte < 0x20 || byte == kDel) return restart_at(byte, keys);
  if (byte == '[' && parameters_.empty() && !overlong_) {
    state_ = State::linux_function;  // the Linux console's F1 to F5: ESC [ [ A to E
    return;
  }
  // rxvt ends its modified editing keys with "$"; no key's sequence uses "$" in the
  // middle.
  if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') return finish_csi(byte, keys);
  if (parameters_.size() < kLongestParameters) {
    parameters_.push_back(static_cast<char>(byte));
  } else {
    overlong_ = true;
  }
}

void TerminalKeyDecoder::take_ss3(std::uint8_t byte, std::vector<Keystroke>& keys) {
  if (byte >= '0' && byte <= '9' && parameters_.size() < 2) {
    parameters_.push_back(static_cast<char>(byte));  // an old xterm's modifier
    return;
  }
  if (byte < 0x20 || byte == kDel) return restart_at(byte, keys);
  finish_ss3(byte, keys);
}

void TerminalKeyDecoder::take_linux_function(std::uint8_t byte, std::vector<Keystroke>& keys) {
  const bool alt = alt_;
  reset();
  if (byte >= 'A' && byte <= 'E') {
    emit(function_key(byte - 'A'), PcModifiers{.alt = alt}, keys);
  } else if (byte < 0x20) {
    take(byte, keys);
  }
}

void TerminalKeyDecoder::take_utf8(std::uint8_t byte, std::vector<Keystroke>& keys) {
  if ((byte & 0xC0) != 0x80) return restart_at(byte, keys);
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  if (--continuation_bytes_ > 0) return;
  const char32_t character = code_point_;
  reset();
  if (const auto code = cp437_high_code_of(character)) keys.push_back(Keystroke{*code, 0});
}

void TerminalKeyDecoder::take_ground(std::uint8_t byte, bool alt, std::vector<Keystroke>& keys) {
  if (byte == kEsc) {
    state_ = State::escape;
    alt_ = alt;
    return;
  }
  if (byte >= 0x80) {
    // UTF-8: the lead byte tells how many continuation bytes follow. Overlong and
    // out-of-range forms cannot name a character of the code page and are let through
    // to the lookup, which finds nothing for them.
    if (byte >= 0xC2 && byte <= 0xDF) {
      code_point_ = byte & 0x1Fu;
      continuation_bytes_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      code_point_ = byte & 0x0Fu;
      continuation_bytes_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      code_point_ = byte & 0x07u;
      continuation_bytes_ = 3;
    } else {
      return;
    }
    state_ = State::utf8;
    return;
  }
  if (const auto press = key_of_byte(byte)) {
    emit(press->key, combined(press->modifiers, PcModifiers{.alt = alt}), keys);
  }
}

void TerminalKeyDecoder::finish_csi(std::uint8_t final_byte, std::vector<Keystroke>& keys) {
  const bool alt = alt_;
  const std::string parameters = parameters_;
  const bool overlong = overlong_;
  reset();
  // Private sequences (mouse reports "CSI < ...", replies "CSI ? ...") name no key.
  if (overlong || (!parameters.empty() && (parameters[0] < '0' || parameters[0] > ';'))) return;
  for (const char ch : parameters) {
    if (ch < '0' || ch > ';') return;  // an intermediate byte: no key's sequence has one
  }
  const std::vector<int> numbers = csi_numbers(parameters);
  const int modifier_parameter = numbers.size() > 1 ? numbers[1] : 1;
  const PcModifiers prefix{.alt = alt};
  PcModifiers modifiers = combined(modifiers_of_parameter(modifier_parameter), prefix);

  switch (final_byte) {
    case '~':
      if (numbers[0] == 27 && numbers.size() >= 3) {  // xterm's modifyOtherKeys
        if (const auto press = key_of_code(numbers[2])) {
          emit(press->key, combined(press->modifiers, modifiers), keys);
        }
        return;
      }
      if (const auto key = key_of_tilde_number(numbers[0])) emit(*key, modifiers, keys);
      return;
    case '$':
    case '^':
    case '@':  // rxvt: Shift, Ctrl, Ctrl+Shift
      if (numbers.size() != 1) return;
      modifiers.shift = final_byte != '^';
      modifiers.ctrl = final_byte != '$';
      if (const auto key = key_of_tilde_number(numbers[0])) emit(*key, modifiers, keys);
      return;
    case 'Z':
      emit(PcKey::tab, combined(modifiers, PcModifiers{.shift = true}), keys);
      return;
    case 'u':
      if (const auto press = key_of_code(numbers[0])) {
        emit(press->key, combined(press->modifiers, modifiers), keys);
      }
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift with an arrow
      if (!parameters.empty()) return;
      emit(key_of_final_letter(static_cast<std::uint8_t>(final_byte - 'a' + 'A')).value(),
           combined(modifiers, PcModifiers{.shift = true}), keys);
      return;
    default:
      break;
  }
  if (const auto key = key_of_final_letter(final_byte)) {
    // "CSI A" plainly, or "CSI 1 ; m A" with modifiers; any other first number is not
    // a key.
    if (numbers[0] > 1) return;
    emit(*key, modifiers, keys);
  }
}

void TerminalKeyDecoder::finish_ss3(std::uint8_t final_byte, std::vector<Keystroke>& keys) {
  const bool alt = alt_;
  const int modifier_parameter = parameters_.empty() ? 1 : csi_numbers(parameters_)[0];
  reset();
  PcModifiers modifiers = combined(modifiers_of_parameter(modifier_parameter), {.alt = alt});
  if (const auto key = key_of_final_letter(final_byte)) {
    emit(*key, modifiers, keys);
    return;
  }
  // The keypad in application mode sends its keys as letters; its digits are digits.
  PcModifiers keypad = modifiers;
  keypad.num_lock = true;
  if (final_byte >= 'p' && final_byte <= 'y') {
    emit(keypad_digit(final_byte - 'p'), keypad, keys);
    return;
  }
  switch (final_byte) {
    case 'M':
      emit(PcKey::keypad_enter, keypad, keys);
      return;
    case 'j':
      emit(PcKey::keypad_star, keypad, keys);
      return;
    case 'k':
      emit(PcKey::keypad_plus, keypad, keys);
      return;
    case 'm':
      emit(PcKey::keypad_minus, keypad, keys);
      return;
    case 'n':
      emit(PcKey::keypad_period, keypad, keys);
      return;
    case 'o':
      emit(PcKey::keypad_slash, keypad, keys);
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Ctrl with an arrow
      modifiers.ctrl = true;
      emit(key_of_final_letter(static_cast<std::uint8_t>(final_byte - 'a' + 'A')).value(),
           modifiers, keys);
      return;
    default:
      return;
  }
}

}  // namespace zant::host
