/*
 * Reads what a complete terminal reply says and stores it in the TerminalReplies the caller keeps.
 * record_reply() cuts off the introducer and ending that belong to the reply's kind, then hands
 * the rest to a parser for kitty's keys, a colour or a list of numbers. The slices have fixed
 * lengths, so the kind must match the reply and the reply must be whole.
 */
#include "host/vt/terminal_replies.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/vt/control_sequence.hpp"

namespace zant::host {

namespace {

// "ESC _ G keys ; message ESC \": the i= key and the message.
KittyGraphicsReply kitty_reply_of(std::string_view reply) {
  // Drops the three bytes of ESC _ G and the two of ESC \, so "i=31;OK" is left of a 12-byte
  // reply.
  const std::string_view body = reply.substr(3, reply.size() - 5);
  const std::size_t semicolon = body.find(';');
  const std::string_view keys = body.substr(0, semicolon);
  KittyGraphicsReply said;
  // Without a semicolon the message stays empty, so ok is false.
  if (semicolon != std::string_view::npos) said.message = std::string(body.substr(semicolon + 1));
  said.ok = said.message == "OK";
  std::size_t at = 0;
  while (at <= keys.size()) {
    // The last key has no comma after it; the cut then falls at the end of keys, and the step past
    // it ends the loop.
    const std::size_t comma = std::min(keys.find(',', at), keys.size());
    const std::string_view key = keys.substr(at, comma - at);
    if (key.size() > 2 && key.substr(0, 2) == "i=") {
      std::uint64_t id = 0;
      for (const char ch : key.substr(2)) {
        if (ch < '0' || ch > '9') break;
        // Held at the 32-bit maximum after each digit, so a long number can neither overflow the
        // 64-bit sum nor wrap in the cast below.
        id = std::min<std::uint64_t>(id * 10 + static_cast<std::uint64_t>(ch - '0'), 0xFFFFFFFFu);
      }
      said.image_id = static_cast<std::uint32_t>(id);
    }
    at = comma + 1;
  }
  return said;
}

constexpr std::string_view kBackgroundPrefix = "\x1b]11;";

// "rgb:R/G/B", each part 1 to 4 hex digits, scaled to 16 bits.
std::optional<RgbColour> colour_of(std::string_view text) {
  if (!text.starts_with("rgb:")) return std::nullopt;
  text.remove_prefix(4);
  std::array<std::uint16_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last part takes all that is left, so a further slash lands among its digits and is
    // refused.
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
    // The largest value for this many digits maps to 0xFFFF: "8" gives 8 * 65535 / 15 = 0x8888,
    // and "ff" gives 0xFFFF. Four digits at most keep the product within 32 bits.
    const std::uint32_t largest = (1u << (4 * digits.size())) - 1;
    parts[i] = static_cast<std::uint16_t>(value * 0xFFFFu / largest);
    text.remove_prefix(std::min(slash + 1, text.size()));
  }
  return RgbColour{parts[0], parts[1], parts[2]};
}

}  // namespace

bool TerminalReplies::sixel() const {
  // The search starts after the first number, which is the terminal's class, so a class of 4 does
  // not count as sixel.
  return device_attributes.has_value() && device_attributes->size() > 1 &&
         std::find(device_attributes->begin() + 1, device_attributes->end(), 4) !=
             device_attributes->end();
}

void record_reply(ReplyKind kind, std::string_view reply, TerminalReplies& replies) {
  switch (kind) {
    case ReplyKind::kitty_graphics:
      replies.kitty_graphics = kitty_reply_of(reply);
      return;
    case ReplyKind::device_attributes:
      replies.device_attributes = csi_numbers(reply.substr(3, reply.size() - 4));
      return;
    case ReplyKind::graphics_attributes: {
      const std::vector<int> numbers = csi_numbers(reply.substr(3, reply.size() - 4));
      // Item 2 (the sixel graphics area), status 0 (success), then width and height.
      if (numbers.size() >= 4 && numbers[0] == 2 && numbers[1] == 0) {
        replies.sixel_area = PixelSize{numbers[2], numbers[3]};
      }
      return;
    }
    case ReplyKind::text_area: {
      // Only ESC [ is cut here, so the leading 4 stays as numbers[0]. Height comes before width:
      // "4;600;800" is stored as 800 by 600.
      const std::vector<int> numbers = csi_numbers(reply.substr(2, reply.size() - 3));
      replies.text_area = PixelSize{numbers[2], numbers[1]};
      return;
    }
    case ReplyKind::background_colour: {
      const std::size_t ending = reply.back() == '\a' ? 1 : 2;
      std::string_view colour = reply.substr(kBackgroundPrefix.size());
      colour.remove_suffix(ending);
      if (const auto found = colour_of(colour)) replies.background = *found;
      return;
    }
  }
}

}  // namespace zant::host
