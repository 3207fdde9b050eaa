// How it works: one handler per state. Outside a possible answer every byte but ESC is
// a key byte. From an ESC on, bytes are held while they still fit one of the five
// answers' shapes; the byte that does not fit makes the held bytes key bytes and is
// itself read again from the start, so that an ESC in it may begin the next answer.
// A complete answer is parsed into the answers it reports.
#include "host/vt/terminal_replies.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/vt/control_sequence.hpp"

namespace zant::host {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

bool is_digit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9';
}

// "ESC _ G keys ; message ESC \": the i= key and the message.
KittyGraphicsAnswer kitty_answer_of(std::string_view reply) {
  const std::string_view body = reply.substr(3, reply.size() - 5);
  const std::size_t semicolon = body.find(';');
  const std::string_view keys = body.substr(0, semicolon);
  KittyGraphicsAnswer answer;
  if (semicolon != std::string_view::npos) answer.message = std::string(body.substr(semicolon + 1));
  answer.ok = answer.message == "OK";
  std::size_t at = 0;
  while (at <= keys.size()) {
    const std::size_t comma = std::min(keys.find(',', at), keys.size());
    const std::string_view key = keys.substr(at, comma - at);
    if (key.size() > 2 && key.substr(0, 2) == "i=") {
      std::uint64_t id = 0;
      for (const char ch : key.substr(2)) {
        if (ch < '0' || ch > '9') break;
        id = std::min<std::uint64_t>(id * 10 + static_cast<std::uint64_t>(ch - '0'), 0xFFFFFFFFu);
      }
      answer.image_id = static_cast<std::uint32_t>(id);
    }
    at = comma + 1;
  }
  return answer;
}

constexpr std::string_view kBackgroundPrefix = "\x1b]11;";

// "rgb:R/G/B", each part 1 to 4 hex digits, scaled to 16 bits.
std::optional<RgbColour> colour_of(std::string_view text) {
  if (!text.starts_with("rgb:")) return std::nullopt;
  text.remove_prefix(4);
  std::array<std::uint16_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t slash = i + 1 < parts.size() ? text.find('/') : text.size();
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(0, slash);
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    std::uint32_t value = 0;
    for (const char ch : digits) {
      const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    const std::uint32_t largest = (1u << (4 * digits.size())) - 1;
    parts[i] = static_cast<std::uint16_t>(value * 0xFFFFu / largest);
    text.remove_prefix(std::min(slash + 1, text.size()));
  }
  return RgbColour{parts[0], parts[1], parts[2]};
}

}  // namespace

bool TerminalReplies::sixel() const {
  return device_attributes.has_value() && device_attributes->size() > 1 &&
         std::find(device_attributes->begin() + 1, device_attributes->end(), 4) !=
             device_attributes->end();
}

void TerminalReplyReader::feed(std::span<const std::uint8_t> bytes,
                               std::vector<std::uint8_t>& key_bytes,
                               std::vector<TerminalReply>* replies) {
  Out out{key_bytes, replies};
  for (const std::uint8_t byte : bytes) take(byte, out);
}

void TerminalReplyReader::release_pending(std::vector<std::uint8_t>& key_bytes) {
  key_bytes.insert(key_bytes.end(), held_.begin(), held_.end());
  held_.clear();
  stalled_bytes_ = 0;
  state_ = State::ground;
}

void TerminalReplyReader::stall() {
  if (held_.size() > 1 || stalled_bytes_ > 0) stalled_bytes_ = held_.size();
}

void TerminalReplyReader::let_go(Out& out) {
  held_.erase(0, std::min(stalled_bytes_, held_.size()));
  release_pending(out.key_bytes);
}

void TerminalReplyReader::take(std::uint8_t byte, Out& out) {
  switch (state_) {
    case State::ground:
      return take_ground(byte, out);
    case State::escape:
      return take_escape(byte, out);
    case State::csi_entry:
      return take_csi_entry(byte, out);
    case State::private_parameters:
      return take_private_parameters(byte, out);
    case State::window_parameters:
      return take_window_parameters(byte, out);
    case State::apc_entry:
      return take_apc_entry(byte, out);
    case State::apc_body:
      return take_apc_body(byte, out);
    case State::apc_escape:
      return take_apc_escape(byte, out);
    case State::osc_entry:
      return take_osc_entry(byte, out);
    case State::osc_body:
      return take_osc_body(byte, out);
    case State::osc_escape:
      return take_osc_escape(byte, out);
  }
}

void TerminalReplyReader::take_ground(std::uint8_t byte, Out& out) {
  if (byte == kEsc) {
    hold(byte, State::escape, out);
  } else {
    out.key_bytes.push_back(byte);
  }
}

void TerminalReplyReader::take_escape(std::uint8_t byte, Out& out) {
  if (byte == '[') return hold(byte, State::csi_entry, out);
  if (byte == '_') return hold(byte, State::apc_entry, out);
  if (byte == ']') return hold(byte, State::osc_entry, out);
  give_up(byte, out);
}

void TerminalReplyReader::take_csi_entry(std::uint8_t byte, Out& out) {
  if (byte == '?') return hold(byte, State::private_parameters, out);
  if (byte == '4') return hold(byte, State::window_parameters, out);
  give_up(byte, out);
}

void TerminalReplyReader::take_private_parameters(std::uint8_t byte, Out& out) {
  if (is_digit(byte) || byte == ';') return hold(byte, State::private_parameters, out);
  if (byte == 'c') return finish(byte, ReplyKind::device_attributes, out);
  if (byte == 'S') return finish(byte, ReplyKind::graphics_attributes, out);
  give_up(byte, out);
}

void TerminalReplyReader::take_window_parameters(std::uint8_t byte, Out& out) {
  // "ESC [ 4" must go on with ";": "ESC [ 4 ~" is the End key, "ESC [ 4 2 ..." no answer.
  const bool after_four = held_.size() == 3;
  if (after_four ? byte == ';' : (is_digit(byte) || byte == ';')) {
    return hold(byte, State::window_parameters, out);
  }
  if (byte == 't' && !after_four && csi_numbers(std::string_view(held_).substr(2)).size() == 3) {
    return finish(byte, ReplyKind::text_area, out);
  }
  give_up(byte, out);
}

void TerminalReplyReader::take_apc_entry(std::uint8_t byte, Out& out) {
  if (byte == 'G') return hold(byte, State::apc_body, out);
  give_up(byte, out);
}

void TerminalReplyReader::take_apc_body(std::uint8_t byte, Out& out) {
  if (byte == kEsc) return hold(byte, State::apc_escape, out);
  if (byte >= 0x20 && byte <= 0x7E) return hold(byte, State::apc_body, out);
  give_up(byte, out);
}

void TerminalReplyReader::take_apc_escape(std::uint8_t byte, Out& out) {
  if (byte == '\\') return finish(byte, ReplyKind::kitty_graphics, out);
  restart_at_escape(byte, out);
}

void TerminalReplyReader::take_osc_entry(std::uint8_t byte, Out& out) {
  // Only the background's answer is read: "ESC ] 11 ;".
  if (byte != kBackgroundPrefix[held_.size()]) return give_up(byte, out);
  hold(byte, held_.size() + 1 == kBackgroundPrefix.size() ? State::osc_body : State::osc_entry,
       out);
}

void TerminalReplyReader::take_osc_body(std::uint8_t byte, Out& out) {
  if (byte == '\a') return finish(byte, ReplyKind::background_colour, out);
  if (byte == kEsc) return hold(byte, State::osc_escape, out);
  if (byte >= 0x20 && byte <= 0x7E) return hold(byte, State::osc_body, out);
  give_up(byte, out);
}

void TerminalReplyReader::take_osc_escape(std::uint8_t byte, Out& out) {
  if (byte == '\\') return finish(byte, ReplyKind::background_colour, out);
  restart_at_escape(byte, out);
}

void TerminalReplyReader::restart_at_escape(std::uint8_t byte, Out& out) {
  // Not the string's end: the ESC may begin something else, so only what came before
  // it goes out, and the ESC is read again with this byte.
  // The ESC came before the terminal paused: it goes with what was held then.
  const bool escape_stalled = stalled_bytes_ >= held_.size();
  held_.pop_back();
  let_go(out);
  take_ground(kEsc, out);
  if (escape_stalled) stalled_bytes_ = 1;
  take(byte, out);
}

void TerminalReplyReader::hold(std::uint8_t byte, State next, Out& out) {
  // What is held leaves room for the final byte that finish() adds.
  if (held_.size() + 1 >= kLongestReply) return give_up(byte, out);
  held_.push_back(static_cast<char>(byte));
  state_ = next;
}

void TerminalReplyReader::give_up(std::uint8_t byte, Out& out) {
  let_go(out);
  take_ground(byte, out);
}

void TerminalReplyReader::finish(std::uint8_t final_byte, ReplyKind kind, Out& out) {
  held_.push_back(static_cast<char>(final_byte));
  const std::string_view reply = held_;
  switch (kind) {
    case ReplyKind::kitty_graphics:
      answers_.kitty_graphics = kitty_answer_of(reply);
      break;
    case ReplyKind::device_attributes:
      answers_.device_attributes = csi_numbers(reply.substr(3, reply.size() - 4));
      break;
    case ReplyKind::graphics_attributes: {
      const std::vector<int> numbers = csi_numbers(reply.substr(3, reply.size() - 4));
      // Item 2 (the sixel graphics area), status 0 (success), then width and height.
      if (numbers.size() >= 4 && numbers[0] == 2 && numbers[1] == 0) {
        answers_.sixel_area = PixelSize{numbers[2], numbers[3]};
      }
      break;
    }
    case ReplyKind::text_area: {
      const std::vector<int> numbers = csi_numbers(reply.substr(2, reply.size() - 3));
      answers_.text_area = PixelSize{numbers[2], numbers[1]};
      break;
    }
    case ReplyKind::background_colour: {
      const std::size_t ending = reply.back() == '\a' ? 1 : 2;
      std::string_view colour = reply.substr(kBackgroundPrefix.size());
      colour.remove_suffix(ending);
      if (const auto found = colour_of(colour)) answers_.background = *found;
      break;
    }
  }
  if (out.replies != nullptr) {
    out.replies->push_back(TerminalReply{kind, out.key_bytes.size(), std::string(reply)});
  }
  held_.clear();
  stalled_bytes_ = 0;
  state_ = State::ground;
}

}  // namespace zant::host
