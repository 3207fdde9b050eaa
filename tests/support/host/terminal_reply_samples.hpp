// What real terminals replied to the graphics query (see the decoder's tests of the replies),
// asked for the largest sixel image, and those replies as the reader reads them: for the
// tests of what the host does with the replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/vt/terminal_input.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::host::testing {

inline TerminalReplies replies_of(std::string_view bytes) {
  TerminalInputDecoder decoder;
  decoder.expect_replies();
  std::vector<TerminalInput> pieces;
  decoder.feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, pieces);
  TerminalReplies replies;
  std::size_t at = 0;
  for (const TerminalInput& piece : pieces) {
    if (piece.kind == TerminalInput::Kind::reply) {
      record_reply(piece.reply, bytes.substr(at, piece.length), replies);
    }
    at += piece.length;
  }
  return replies;
}

inline const std::string kXtermVt340 = "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c";
inline const std::string kXtermVt420 = "\x1b[?2;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
inline const std::string kKitty = "\x1b_Gi=2009;OK\x1b\\\x1b[4;684;999t\x1b[?62;c";
inline const std::string kMlterm = "\x1b[?1;3;0S\x1b[4;456;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
inline const std::string kTmuxItself = "\x1b[?1;2c";
inline const std::string kWezTerm = "\x1b_Gi=2009;OK\x1b\\\x1b[?65;4;6;18;22c";
inline const std::string kKittyRefusing = "\x1b_Gi=2009;EINVAL:bad\x1b\\\x1b[?62;c";

}  // namespace zant::host::testing
