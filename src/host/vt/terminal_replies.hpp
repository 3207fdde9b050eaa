// Separates the terminal's answers to the display's start-up question from the keys
// typed meanwhile.
//
// The question (graphics_query()) is: kitty's graphics query, the text area in pixels
// (CSI 14 t), the background colour (OSC 11 ; ?), and last Primary Device Attributes
// (CSI c); a terminal that lists sixel is asked XTSMGRAPHICS for its largest sixel image
// (CSI ? 2 ; 4 ; 0 S) and DA1 again. Terminals answer in order and every terminal answers
// DA1, so its answer ends each question. The
// answers recognised:
//   kitty graphics   ESC _ G keys ; message ESC \     ("OK", or an error text)
//   DA1              CSI ? Ps ; ... c                  (sixel when a Ps after the first is 4)
//   XTSMGRAPHICS     CSI ? Pi ; Ps ; Pv ... S          (item 2, status 0: width ; height)
//   text area        CSI 4 ; height ; width t
//   background       ESC ] 11 ; rgb:R/G/B ESC \ or BEL (1 to 4 hex digits each)
// Every other byte is a key byte and is handed out unchanged and in order, for the
// TerminalKeyDecoder: also the bytes of a sequence that started like an answer and
// turned out to be none (an arrow key "ESC [ A" comes out as those three bytes). The
// key bytes and the answers' bytes, put back in order, are exactly the input.
//
// Answers may be split across reads at any byte; how the input is split changes nothing.
// A possible answer is held from its ESC until it is complete or cannot be one; it is
// never longer than kLongestReply bytes, so garbage cannot hold keys back for long, and
// only bytes an answer may contain are held (a control character ends the wait). A lone
// ESC (the Esc key) is held too: after a silence the caller calls release_pending(). A
// possible answer that stalls past its ESC is held on, and dropped should it turn out
// to be none (stall()): an answer a slow link cuts in two never becomes keys.
// Only the 7-bit forms are read (ESC [, ESC _, ESC ], ESC \), which is how terminals
// answer unless told to use 8-bit controls.
//
// Implements [x] terminal bytes -> answers and key bytes (pure: no terminal, no clock)
// [ ] asking the question, the time-outs   Pairs with TerminalKeyDecoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

// One answer as the terminal sent it, and where it stood among the key bytes.
struct TerminalReply {
  ReplyKind kind = ReplyKind::device_attributes;
  std::size_t key_bytes_before = 0;  // the size of the key bytes' vector when it ended
  std::string bytes;                 // from its ESC to its last byte
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

struct KittyGraphicsAnswer {
  std::uint32_t image_id = 0;  // its i= key; 0 when absent
  bool ok = false;             // the message is "OK"
  std::string message;         // "OK", or an error such as "ENOENT:..."
  friend bool operator==(const KittyGraphicsAnswer&, const KittyGraphicsAnswer&) = default;
};

// A colour as the terminal reports it, each part scaled to 16 bits.
struct RgbColour {
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// The latest answer of each kind.
struct TerminalReplies {
  std::optional<KittyGraphicsAnswer> kitty_graphics;
  std::optional<std::vector<int>> device_attributes;  // DA1's list, the class first
  std::optional<PixelSize> sixel_area;                // the sixel graphics size; only when granted
  std::optional<PixelSize> text_area;                 // the text area in pixels
  std::optional<RgbColour> background;                // the default background colour

  // DA1 lists sixel graphics (4).
  bool sixel() const;
  // The background was answered, and is black exactly.
  bool background_black() const { return background == RgbColour{}; }

  friend bool operator==(const TerminalReplies&, const TerminalReplies&) = default;
};

class TerminalReplyReader {
 public:
  // Takes the bytes as they came: appends key bytes to `key_bytes`, records each answer
  // completed in answers() and, when `replies` is given, appends it there too.
  void feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& key_bytes,
            std::vector<TerminalReply>* replies = nullptr);
  // Whether the bytes so far end inside what may still become an answer.
  bool pending() const { return !held_.empty(); }
  // Whether what is held is a lone ESC, which may be the Esc key; from its second byte
  // on, a possible answer is no key that a terminal sends in pieces.
  bool holding_lone_escape() const { return held_.size() == 1; }
  // The terminal stayed silent: what is held was keys after all (the Esc key, Alt+[).
  void release_pending(std::vector<std::uint8_t>& key_bytes);
  // The terminal paused inside a possible answer, past its ESC: should the bytes that
  // follow show it to be none, what was held at the pause is dropped instead of handed
  // out as keys (it was the start of an answer that never ended, not keys typed
  // together); what came after the pause goes out as keys.
  void stall();

  // DA1 has been answered: the question is over.
  bool question_over() const { return answers_.device_attributes.has_value(); }
  const TerminalReplies& answers() const { return answers_; }

 private:
  enum class State : std::uint8_t {
    ground,
    escape,              // ESC
    csi_entry,           // ESC [
    private_parameters,  // ESC [ ?
    window_parameters,   // ESC [ 4
    apc_entry,           // ESC _
    apc_body,            // ESC _ G
    apc_escape,          // ESC _ G ... ESC
    osc_entry,           // ESC ] and as much of "11;" as came
    osc_body,            // ESC ] 11 ;
    osc_escape,          // ESC ] 11 ; ... ESC
  };

  // Where the bytes read go.
  struct Out {
    std::vector<std::uint8_t>& key_bytes;
    std::vector<TerminalReply>* replies;
  };

  void take(std::uint8_t byte, Out& out);
  void take_ground(std::uint8_t byte, Out& out);
  void take_escape(std::uint8_t byte, Out& out);
  void take_csi_entry(std::uint8_t byte, Out& out);
  void take_private_parameters(std::uint8_t byte, Out& out);
  void take_window_parameters(std::uint8_t byte, Out& out);
  void take_apc_entry(std::uint8_t byte, Out& out);
  void take_apc_body(std::uint8_t byte, Out& out);
  void take_apc_escape(std::uint8_t byte, Out& out);
  void take_osc_entry(std::uint8_t byte, Out& out);
  void take_osc_body(std::uint8_t byte, Out& out);
  void take_osc_escape(std::uint8_t byte, Out& out);
  // An ESC inside a string that does not end it: what came before it is keys, and the
  // ESC is read again with `byte`.
  void restart_at_escape(std::uint8_t byte, Out& out);

  // Holds a byte that may belong to an answer and moves on to `next`; a possible answer
  // that its final byte would take past kLongestReply is none.
  void hold(std::uint8_t byte, State next, Out& out);
  // Not an answer: what is held goes out as key bytes (or is dropped, when it stalled),
  // and `byte` is read afresh.
  void give_up(std::uint8_t byte, Out& out);
  void let_go(Out& out);
  // The answer is complete with `final_byte`.
  void finish(std::uint8_t final_byte, ReplyKind kind, Out& out);

  State state_ = State::ground;
  std::string held_;               // the possible answer so far, from its ESC
  std::size_t stalled_bytes_ = 0;  // of held_, held when the terminal paused
  TerminalReplies answers_;
};

}  // namespace zant::host
