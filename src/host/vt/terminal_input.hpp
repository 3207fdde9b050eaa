// The one decoder of what a terminal sends: its keys, and its replies to the queries,
// read byte by byte against the one table of patterns (input_patterns()), however the
// input is cut into reads.
//
// What comes out is the input cut into pieces, in order, each as many bytes long as it
// says: a key (its PC keystroke, or none where the bytes name no PC key), a reply, or the
// start of a reply that the terminal paused in and that turned out to be none, dropped.
// The pieces one after the other, and what is still held after them, are exactly the
// input: a piece's bytes are the next `length` bytes of it.
//
// Keys. Plain bytes are the characters of the US layout and the control characters of
// Ctrl and the editing keys; ESC starts a key's sequence (CSI "ESC [" or SS3 "ESC O", as
// xterm, tmux, rxvt and the Linux console send them, modifier parameters 2 to 16
// included), or, followed by any other key, is the Alt prefix of that key; bytes 128 and
// up are UTF-8, and a character that the PC's code page has is delivered as its code.
// Every key found is translated through the PC key table, so a keystroke that no PC
// keyboard can give never comes out; sequences that name no PC key (mouse reports, focus
// events, paste brackets, keys the table has no keystroke for) are dropped whole. An ESC
// at the end may be the Esc key or the start of a sequence still on its way: it is held
// until more bytes come or the caller, after a short silence, calls resolve_pending().
//
// Replies. While a query is out (from expect_replies() until the reply that ends every
// query, DA1's, has come), each ESC may begin a reply: the bytes from it are held for as
// long as they fit a reply's pattern, never kLongestReply bytes or more, so garbage
// cannot hold keys back for long, and only bytes a reply may contain (a control
// character ends the wait). What turns out to be no reply is read as keys. A reply's
// start past its ESC is no key that a terminal sends in pieces, so a silence leaves it
// held; a lone ESC may be either, and a silence makes it the Esc key. A reply's start
// that the terminal paused in (stall()) and that turns out none is dropped rather than
// read as keys: a reply a slow link cuts in two never becomes keys. A reply, or a reply's
// start dropped, ends any key begun before it, which is taken as after a silence.
//
// Implements [x] terminal bytes -> keys and replies (pure: no terminal, no clock)
// [ ] reading the terminal, the silences (TerminalReader)   Pairs with input_patterns().
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/keys/pc_keyboard.hpp"
#include "host/vt/terminal_replies.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// One piece of the terminal's input.
struct TerminalInput {
  enum class Kind : std::uint8_t {
    key,        // a key's bytes
    reply,      // one of the terminal's replies
    cut_reply,  // the start of a reply the terminal paused in and never ended: dropped
  };
  Kind kind = Kind::key;
  std::optional<Keystroke> key;  // a key's keystroke; none where its bytes name no PC key
  ReplyKind reply = ReplyKind::device_attributes;  // a reply's kind
  std::size_t length = 0;                          // how many bytes of the input it is
  friend bool operator==(const TerminalInput&, const TerminalInput&) = default;
};

class TerminalInputDecoder {
 public:
  // A query is out: its replies are read out of the input until DA1's has come.
  void expect_replies() { expecting_replies_ = true; }
  bool expects_replies() const { return expecting_replies_; }

  // Takes the bytes as they came and appends every piece they complete.
  void feed(std::span<const std::uint8_t> bytes, std::vector<TerminalInput>& out);
  // Whether the bytes so far end inside what may still go on: a key or a reply.
  bool pending() const { return state_ != State::ground || !reply_.empty(); }
  // Whether what is held is a key's start (a lone ESC among them), which a silence
  // completes; a reply begun past its ESC waits for its end however long the pause.
  bool waits_for_silence() const { return state_ != State::ground || reply_.size() == 1; }
  // The terminal stayed silent: a key's start is taken as complete. A lone ESC is the Esc
  // key, ESC ESC is Alt+Esc, "ESC [" is Alt+[; a cut-off sequence is dropped. A reply's
  // start past its ESC stays held.
  void resolve_pending(std::vector<TerminalInput>& out);
  // The terminal paused inside a possible reply, past its ESC: should the bytes that
  // follow show it to be none, what was held at the pause is dropped instead of read as
  // keys (it was the start of a reply that never ended, not keys typed together); what
  // came after the pause is read as keys.
  void stall();
  // The input is over: whatever is held is taken as it stands, a reply's start as keys.
  void finish(std::vector<TerminalInput>& out);
  // Drops what is held of a key; a reply begun stays held.
  void drop_key();
  // How many bytes of a key begun are held: the first of the bytes held, as they came.
  std::size_t key_bytes_held() const { return key_length_; }
  // How many bytes of a possible reply are held, after those of a key: always fewer than
  // kLongestReply.
  std::size_t reply_bytes_held() const { return reply_.size(); }
  // While a query is out: the fewest bytes of input after which it could be over (the
  // reply that ends it complete), so that a reader that takes no more than that at a time
  // never takes a byte past its end; 0 when no query is out. Never more than that reply's
  // shortest form ("ESC [ ? c").
  std::size_t least_bytes_to_query_end() const;

 private:
  // The states of a key's sequence.
  enum class State : std::uint8_t { ground, escape, csi, ss3, linux_function, utf8 };

  void take(std::uint8_t byte, std::vector<TerminalInput>& out);

  // Replies: the bytes from an ESC, while they fit a reply's pattern.
  void take_reply_byte(std::uint8_t byte, std::vector<TerminalInput>& out);
  void hold_reply_escape();
  void finish_reply(std::size_t pattern, std::vector<TerminalInput>& out);
  // The held bytes are no reply: read as keys (or dropped, when they stalled), and
  // `byte` is read afresh.
  void not_a_reply(std::uint8_t byte, std::vector<TerminalInput>& out);

  // Keys: one handler a state; take_key() hands each byte to the handler of its state.
  void take_key(std::uint8_t byte, std::vector<TerminalInput>& out);
  void take_ground(std::uint8_t byte, bool alt, std::vector<TerminalInput>& out);
  void take_escape(std::uint8_t byte, std::vector<TerminalInput>& out);
  void take_csi(std::uint8_t byte, std::vector<TerminalInput>& out);
  void take_ss3(std::uint8_t byte, std::vector<TerminalInput>& out);
  void take_linux_function(std::uint8_t byte, std::vector<TerminalInput>& out);
  void take_utf8(std::uint8_t byte, std::vector<TerminalInput>& out);
  // The sequence held so far names no key: it is dropped, and `byte` read afresh.
  void restart_at(std::uint8_t byte, std::vector<TerminalInput>& out);
  // The key's sequence with `opening` ends with `final_byte`: the key its pattern names.
  void finish_key(std::string_view opening, std::uint8_t final_byte,
                  std::vector<TerminalInput>& out);
  void resolve_key(std::vector<TerminalInput>& out);
  // Hands out the key's bytes held so far as a piece, with its keystroke, if any.
  void emit(std::optional<Keystroke> keystroke, std::vector<TerminalInput>& out);
  void emit_key(PcKey key, PcModifiers modifiers, std::vector<TerminalInput>& out);
  void reset_key();

  bool expecting_replies_ = false;
  std::string reply_;                // the possible reply so far, from its ESC
  std::uint32_t live_patterns_ = 0;  // the replies' patterns it still fits, by index
  std::size_t stalled_bytes_ = 0;    // of reply_, held when the terminal paused

  State state_ = State::ground;
  std::size_t key_length_ = 0;  // the key's bytes so far
  bool alt_ = false;            // an ESC prefix is held for the next key
  std::string parameters_;      // of the sequence being read
  bool overlong_ = false;       // the sequence outgrew any key's and will be dropped
  char32_t code_point_ = 0;     // of the UTF-8 character being read
  int continuation_bytes_ = 0;  // still to come
};

}  // namespace zant::host
