#include "host/vt/graphics_query.hpp"

#include "host/vt/kitty_image.hpp"

namespace zant::host {

std::string graphics_query() {
  return kitty_support_query() + "\x1b[14t\x1b]11;?\x1b\\\x1b[c";
}

std::optional<std::string> sixel_area_query(const TerminalReplies& replies) {
  if (choose_pixel_protocol(GraphicsChoice::automatic, replies) != PixelProtocol::sixel ||
      replies.sixel_area) {
    return std::nullopt;
  }
  return "\x1b[?2;4;0S\x1b[c";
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
  if (replies.kitty_graphics && replies.kitty_graphics->ok) return PixelProtocol::kitty;
  if (replies.sixel()) return PixelProtocol::sixel;
  return std::nullopt;
}

}  // namespace zant::host
