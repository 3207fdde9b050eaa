/*
 * Writes the queries that ask a terminal about its graphics, and picks a pixel protocol from the
 * replies, which also decide whether the sixel area still has to be asked for.
 */
#include "host/vt/graphics_query.hpp"

#include <string_view>

#include "host/vt/kitty_image.hpp"

namespace zant::host {

namespace {

constexpr std::string_view kSixelAreaQuery = "\x1b[?2;4;0S";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";

}  // namespace

bool asks_sixel_area_at_once(const std::optional<std::string>& terminal_type, bool through_tmux) {
  if (through_tmux) return false;
  // An unset type becomes an empty one, which matches neither prefix, so the answer is true.
  const std::string_view type = terminal_type ? std::string_view(*terminal_type) : "";
  return !type.starts_with("xterm-kitty") && !type.starts_with("xterm-ghostty");
}

std::string graphics_query(bool sixel_area) {
  std::string query = kitty_support_query() + "\x1b[14t\x1b]11;?\x1b\\";
  if (sixel_area) query += kSixelAreaQuery;
  // Last, because terminals answer in order and nearly all answer this one: its reply shows that
  // no earlier answer is still to come.
  query += kDeviceAttributesQuery;
  return query;
}

std::optional<std::string> sixel_area_query(const TerminalReplies& replies) {
  if (choose_pixel_protocol(GraphicsChoice::automatic, replies) != PixelProtocol::sixel ||
      replies.sixel_area) {
    return std::nullopt;
  }
  return std::string(kSixelAreaQuery) + std::string(kDeviceAttributesQuery);
}

std::optional<PixelProtocol> choose_pixel_protocol(GraphicsChoice choice,
                                                   const TerminalReplies& replies) {
  switch (choice) {
    case GraphicsChoice::sixel:
      return PixelProtocol::sixel;
    case GraphicsChoice::kitty:
      return PixelProtocol::kitty;
    case GraphicsChoice::cells:
      return std::nullopt;
    case GraphicsChoice::automatic:
      break;
  }
  // Kitty wins where both are reported; a kitty reply that is not ok falls through to sixel.
  if (replies.kitty_graphics && replies.kitty_graphics->ok) return PixelProtocol::kitty;
  if (replies.sixel()) return PixelProtocol::sixel;
  return std::nullopt;
}

}  // namespace zant::host
