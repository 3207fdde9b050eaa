// How it works: while a query is out, every ESC goes to the replies' side, which holds
// the bytes from it while they still fit one of the replies' patterns, each pattern
// followed byte by byte; the byte that fits none makes the held bytes keys, and is itself
// read again, so that an ESC in it may begin the next reply. Everything else goes to the
// keys' side, a small machine of one handler per state of a key's sequence, whose
// complete sequence is looked up in the same table for the key it names.
#include "host/vt/terminal_input.hpp"

#include <algorithm>
#include <bit>

#include "host/page/cp437.hpp"
#include "host/vt/control_sequence.hpp"
#include "host/vt/input_patterns.hpp"

namespace zant::host {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kDel = 0x7F;
// No key's sequence is longer; anything longer is read to its end and dropped.
constexpr std::size_t kLongestParameters = 24;

// Arrays rather than views, so that nothing here needs relocating when the program loads.
constexpr char kCsi[] = "\x1b[";
constexpr char kSs3[] = "\x1bO";
constexpr char kLinuxFunction[] = "\x1b[[";

bool is_control(std::uint8_t byte) {
  return byte < 0x20 || byte == kDel;
}

bool is_digit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9';
}

bool fits_body(Body body, std::uint8_t byte) {
  switch (body) {
    case Body::numbers:
      return is_digit(byte) || byte == ';';
    case Body::text:
      return byte >= 0x20 && byte <= 0x7E;
    case Body::none:
    case Body::parameters:
    case Body::modifier:
      return false;
  }
  return false;
}

// The replies' patterns: the rows of the table that have no key.
std::uint32_t all_reply_patterns() {
  static const std::uint32_t patterns = [] {
    std::uint32_t rows = 0;
    const std::span<const InputPattern> table = input_patterns();
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].key == nullptr) rows |= 1u << i;
    }
    return rows;
  }();
  return patterns;
}

// The row of the reply that ends every query.
std::size_t query_end_pattern() {
  static const std::size_t row = [] {
    const std::span<const InputPattern> table = input_patterns();
    std::size_t i = 0;
    while (i + 1 < table.size() && !table[i].ends_query) ++i;
    return i;
  }();
  return row;
}

enum class Fit : std::uint8_t { none, so_far, complete };

bool is_final(const InputPattern& pattern, std::uint8_t byte) {
  for (const char final_byte : pattern.finals.view()) {
    if (static_cast<std::uint8_t>(final_byte) == byte) return true;
  }
  return false;
}

// Whether `held` and then `byte` fit `pattern`, when `held` alone fits it. A reply's body
// bytes and its final bytes are apart, so the body, where most bytes fall, is tried first.
Fit fit_of(const InputPattern& pattern, std::string_view held, std::uint8_t byte) {
  const std::size_t at = held.size();
  const std::string_view opening = pattern.opening.view();
  if (at < opening.size()) {
    return static_cast<std::uint8_t>(opening[at]) == byte ? Fit::so_far : Fit::none;
  }
  // A text ends with ST as well as with its finals: its ESC is held for the "\".
  if (at > opening.size() && static_cast<std::uint8_t>(held.back()) == kEsc) {
    return byte == '\\' ? Fit::complete : Fit::none;
  }
  if (fits_body(pattern.body, byte)) return Fit::so_far;
  if (is_final(pattern, byte)) {
    if (pattern.accepts == nullptr) return Fit::complete;
    std::string whole(held);
    whole.push_back(static_cast<char>(byte));
    return pattern.accepts(whole) ? Fit::complete : Fit::none;
  }
  return pattern.body == Body::text && byte == kEsc ? Fit::so_far : Fit::none;
}

}  // namespace

void TerminalInputDecoder::feed(std::span<const std::uint8_t> bytes,
                                std::vector<TerminalInput>& out) {
  for (const std::uint8_t byte : bytes) take(byte, out);
}

void TerminalInputDecoder::take(std::uint8_t byte, std::vector<TerminalInput>& out) {
  if (expecting_replies_ && (!reply_.empty() || byte == kEsc)) {
    take_reply_byte(byte, out);
  } else {
    take_key(byte, out);
  }
}

void TerminalInputDecoder::resolve_pending(std::vector<TerminalInput>& out) {
  // Only a lone ESC of the replies' side may be a key; a reply begun waits for its end.
  if (reply_.size() == 1) {
    reply_.clear();
    live_patterns_ = 0;
    stalled_bytes_ = 0;
    take_key(kEsc, out);
  }
  resolve_key(out);
}

void TerminalInputDecoder::stall() {
  if (reply_.size() > 1 || stalled_bytes_ > 0) stalled_bytes_ = reply_.size();
}

void TerminalInputDecoder::finish(std::vector<TerminalInput>& out) {
  const std::string held = std::move(reply_);
  reply_.clear();
  live_patterns_ = 0;
  stalled_bytes_ = 0;
  for (const char byte : held) take_key(static_cast<std::uint8_t>(byte), out);
  resolve_key(out);
}

std::size_t TerminalInputDecoder::least_bytes_to_query_end() const {
  if (!expecting_replies_) return 0;
  const std::size_t row = query_end_pattern();
  const std::size_t opening = input_patterns()[row].opening.view().size();
  // The reply held so far may be the one that ends the query: its opening's rest and its
  // final byte. Its ESC inside a text, should the text not end there, may begin it.
  if (!reply_.empty() && (live_patterns_ & (1u << row)) != 0) {
    return opening - std::min(reply_.size(), opening) + 1;
  }
  if (reply_.size() > 1 && static_cast<std::uint8_t>(reply_.back()) == kEsc) return opening;
  // Else that reply may begin with the next byte.
  return opening + 1;
}

void TerminalInputDecoder::drop_key() {
  reset_key();
  key_length_ = 0;
}

// The replies' side.

void TerminalInputDecoder::hold_reply_escape() {
  reply_.assign(1, static_cast<char>(kEsc));
  live_patterns_ = all_reply_patterns();
}

void TerminalInputDecoder::take_reply_byte(std::uint8_t byte, std::vector<TerminalInput>& out) {
  if (reply_.empty()) return hold_reply_escape();
  const std::span<const InputPattern> table = input_patterns();
  std::uint32_t still = 0;
  for (std::uint32_t live = live_patterns_; live != 0; live &= live - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(live));
    switch (fit_of(table[i], reply_, byte)) {
      case Fit::complete:
        return finish_reply(i, out);
      case Fit::so_far:
        still |= 1u << i;
        break;
      case Fit::none:
        break;
    }
  }
  // What is held leaves room for the final byte that completes it.
  if (still == 0 || reply_.size() + 1 >= kLongestReply) return not_a_reply(byte, out);
  reply_.push_back(static_cast<char>(byte));
  live_patterns_ = still;
}

void TerminalInputDecoder::finish_reply(std::size_t pattern, std::vector<TerminalInput>& out) {
  // The reply is what is held and the final byte.
  resolve_key(out);
  const InputPattern& found = input_patterns()[pattern];
  out.push_back(TerminalInput{.kind = TerminalInput::Kind::reply,
                              .key = std::nullopt,
                              .reply = found.reply,
                              .length = reply_.size() + 1});
  reply_.clear();
  live_patterns_ = 0;
  stalled_bytes_ = 0;
  if (found.ends_query) expecting_replies_ = false;
}

void TerminalInputDecoder::not_a_reply(std::uint8_t byte, std::vector<TerminalInput>& out) {
  std::string held = std::move(reply_);
  reply_.clear();
  live_patterns_ = 0;
  // An ESC inside a text that did not end it may begin the next reply: it is read again
  // with `byte`, and goes with what was held at the pause when it came before it.
  const bool escape_again = held.size() > 1 && static_cast<std::uint8_t>(held.back()) == kEsc;
  const bool escape_stalled = escape_again && stalled_bytes_ >= held.size();
  if (escape_again) held.pop_back();
  const std::size_t dropped = std::min(stalled_bytes_, held.size());
  stalled_bytes_ = 0;
  if (dropped > 0) {
    // A reply, even one cut short, ends the key begun before it.
    resolve_key(out);
    out.push_back(TerminalInput{.kind = TerminalInput::Kind::cut_reply,
                                .key = std::nullopt,
                                .reply = ReplyKind::device_attributes,
                                .length = dropped});
  }
  for (const char key_byte : std::string_view(held).substr(dropped)) {
    take_key(static_cast<std::uint8_t>(key_byte), out);
  }
  if (escape_again) {
    hold_reply_escape();
    if (escape_stalled) stalled_bytes_ = 1;
  }
  take(byte, out);
}

// The keys' side.

void TerminalInputDecoder::take_key(std::uint8_t byte, std::vector<TerminalInput>& out) {
  ++key_length_;
  switch (state_) {
    case State::ground:
      take_ground(byte, false, out);
      break;
    case State::escape:
      take_escape(byte, out);
      break;
    case State::csi:
      take_csi(byte, out);
      break;
    case State::ss3:
      take_ss3(byte, out);
      break;
    case State::linux_function:
      take_linux_function(byte, out);
      break;
    case State::utf8:
      take_utf8(byte, out);
      break;
  }
  // Bytes read to their end without naming a key go out as such.
  if (state_ == State::ground && key_length_ > 0) emit(std::nullopt, out);
}

void TerminalInputDecoder::emit(std::optional<Keystroke> keystroke,
                                std::vector<TerminalInput>& out) {
  out.push_back(TerminalInput{.kind = TerminalInput::Kind::key,
                              .key = keystroke,
                              .reply = ReplyKind::device_attributes,
                              .length = key_length_});
  key_length_ = 0;
}

void TerminalInputDecoder::emit_key(PcKey key, PcModifiers modifiers,
                                    std::vector<TerminalInput>& out) {
  emit(pc_keystroke(key, modifiers), out);
}

void TerminalInputDecoder::reset_key() {
  state_ = State::ground;
  alt_ = false;
  parameters_.clear();
  overlong_ = false;
  code_point_ = 0;
  continuation_bytes_ = 0;
}

void TerminalInputDecoder::restart_at(std::uint8_t byte, std::vector<TerminalInput>& out) {
  --key_length_;
  emit(std::nullopt, out);
  reset_key();
  take_key(byte, out);
}

void TerminalInputDecoder::resolve_key(std::vector<TerminalInput>& out) {
  if (state_ == State::ground) return;
  const bool alt = alt_;
  const State state = state_;
  const bool nothing_read = parameters_.empty() && !overlong_;
  reset_key();
  switch (state) {
    case State::escape:
      return emit_key(PcKey::escape, PcModifiers{.alt = alt}, out);
    case State::csi:
      if (nothing_read) return emit_key(PcKey::left_bracket, PcModifiers{.alt = true}, out);
      break;
    case State::ss3:
      if (nothing_read) return emit_key(PcKey::o, PcModifiers{.shift = true, .alt = true}, out);
      break;
    case State::ground:
    case State::linux_function:
    case State::utf8:
      break;
  }
  emit(std::nullopt, out);
}

void TerminalInputDecoder::take_ground(std::uint8_t byte, bool alt,
                                       std::vector<TerminalInput>& out) {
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
    emit_key(press->key, combined(press->modifiers, PcModifiers{.alt = alt}), out);
  }
}

void TerminalInputDecoder::take_escape(std::uint8_t byte, std::vector<TerminalInput>& out) {
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == kEsc) {
    // ESC ESC: Alt for whatever follows; a third ESC makes the first pair Alt+Esc.
    if (alt_) {
      --key_length_;
      emit_key(PcKey::escape, PcModifiers{.alt = true}, out);
      key_length_ = 1;
    }
    alt_ = true;
  } else {
    state_ = State::ground;
    alt_ = false;
    take_ground(byte, true, out);
  }
}

void TerminalInputDecoder::take_csi(std::uint8_t byte, std::vector<TerminalInput>& out) {
  // A control byte is not part of any sequence: it is read afresh.
  if (is_control(byte)) return restart_at(byte, out);
  if (byte == '[' && parameters_.empty() && !overlong_) {
    state_ = State::linux_function;
    return;
  }
  // rxvt ends its modified editing keys with "$"; no key's sequence uses "$" in the
  // middle.
  if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') return finish_key(kCsi, byte, out);
  if (parameters_.size() < kLongestParameters) {
    parameters_.push_back(static_cast<char>(byte));
  } else {
    overlong_ = true;
  }
}

void TerminalInputDecoder::take_ss3(std::uint8_t byte, std::vector<TerminalInput>& out) {
  if (is_digit(byte) && parameters_.size() < 2) {
    parameters_.push_back(static_cast<char>(byte));  // an old xterm's modifier
    return;
  }
  if (is_control(byte)) return restart_at(byte, out);
  finish_key(kSs3, byte, out);
}

void TerminalInputDecoder::take_linux_function(std::uint8_t byte, std::vector<TerminalInput>& out) {
  if (byte < 0x20) return restart_at(byte, out);
  finish_key(kLinuxFunction, byte, out);
}

void TerminalInputDecoder::take_utf8(std::uint8_t byte, std::vector<TerminalInput>& out) {
  if ((byte & 0xC0) != 0x80) return restart_at(byte, out);
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  if (--continuation_bytes_ > 0) return;
  const char32_t character = code_point_;
  reset_key();
  if (const auto code = cp437_high_code_of(character)) emit(Keystroke{*code, 0}, out);
}

void TerminalInputDecoder::finish_key(std::string_view opening, std::uint8_t final_byte,
                                      std::vector<TerminalInput>& out) {
  const bool alt = alt_;
  const std::string parameters = parameters_;
  const bool overlong = overlong_;
  reset_key();
  // A key's parameters are numbers: private sequences (mouse reports "CSI < ...", replies
  // "CSI ? ...") and intermediate bytes name no key.
  const bool numbers_only = std::all_of(parameters.begin(), parameters.end(),
                                        [](char ch) { return ch >= '0' && ch <= ';'; });
  if (overlong || !numbers_only) return;
  const InputPattern* pattern = key_pattern(opening, final_byte);
  if (pattern == nullptr) return;
  const std::vector<int> numbers = csi_numbers(parameters);
  const std::optional<KeyPress> press = pattern->key(
      KeySequence{.numbers = numbers, .bare = parameters.empty(), .final_byte = final_byte});
  if (press) emit_key(press->key, combined(press->modifiers, PcModifiers{.alt = alt}), out);
}

}  // namespace zant::host
