// What the terminal replies to the display's graphics query, and what each reply says.
//
// The query (graphics_query()) is: kitty's graphics query, the text area in pixels
// (CSI 14 t), the background colour (OSC 11 ; ?), and last Primary Device Attributes
// (CSI c); a terminal that lists sixel is asked XTSMGRAPHICS for its largest sixel image
// (CSI ? 2 ; 4 ; 0 S) and DA1 again. Terminals reply in order and every terminal replies
// to DA1, so its reply ends each query. The replies read:
//   kitty graphics   ESC _ G keys ; message ESC \     ("OK", or an error text)
//   DA1              CSI ? Ps ; ... c                  (sixel when a Ps after the first is 4)
//   XTSMGRAPHICS     CSI ? Pi ; Ps ; Pv ... S          (item 2, status 0: width ; height)
//   text area        CSI 4 ; height ; width t
//   background       ESC ] 11 ; rgb:R/G/B ESC \ or BEL (1 to 4 hex digits each)
// Only the 7-bit forms are read (ESC [, ESC _, ESC ], ESC \), which is how terminals
// reply unless told to use 8-bit controls. No reply is longer than kLongestReply bytes.
// The replies are found among the keys by TerminalInputDecoder, through their patterns
// (input_patterns()); record_reply() reads what a complete one says.
//
// Implements [x] what each reply says (pure) [ ] finding them in the input
// (TerminalInputDecoder) [ ] asking (the terminal's query)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/page/page_geometry.hpp"

namespace zant::host {

inline constexpr std::size_t kLongestReply = 512;

enum class ReplyKind : std::uint8_t {
  kitty_graphics,       // ESC _ G ... ST
  device_attributes,    // CSI ? ... c
  graphics_attributes,  // CSI ? ... S
  text_area,            // CSI 4 ; h ; w t
  background_colour,    // OSC 11 ; rgb:... ST
};

struct KittyGraphicsReply {
  std::uint32_t image_id = 0;  // its i= key; 0 when absent
  bool ok = false;             // the message is "OK"
  std::string message;         // "OK", or an error such as "ENOENT:..."
  friend bool operator==(const KittyGraphicsReply&, const KittyGraphicsReply&) = default;
};

// A colour as the terminal reports it, each part scaled to 16 bits.
struct RgbColour {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// The latest reply of each kind.
struct TerminalReplies {
  std::optional<KittyGraphicsReply> kitty_graphics;
  std::optional<std::vector<int>> device_attributes;  // DA1's list, the class first
  std::optional<PixelSize> sixel_area;                // the sixel graphics size; only when granted
  std::optional<PixelSize> text_area;                 // the text area in pixels
  std::optional<RgbColour> background;                // the default background colour

  // DA1 lists sixel graphics (4).
  bool sixel() const;
  // The background was reported, and is black exactly.
  bool background_black() const { return background == RgbColour{}; }

  friend bool operator==(const TerminalReplies&, const TerminalReplies&) = default;
};

// Records what a complete reply of `kind` says in `replies`, replacing an earlier one of
// its kind; a reply that says nothing readable (a colour in another form) changes nothing.
void record_reply(ReplyKind kind, std::string_view reply, TerminalReplies& replies);

}  // namespace zant::host
