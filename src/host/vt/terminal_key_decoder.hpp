// Turns the bytes a terminal sends for keys into PC keystrokes.
//
// How it works: a small state machine over the byte stream. Plain bytes are the
// characters of the US layout and the control characters of Ctrl and the editing
// keys; ESC starts a control sequence (CSI "ESC [" or SS3 "ESC O", as xterm, tmux,
// rxvt and the Linux console send them, modifier parameters 2 to 16 included), or,
// followed by any other key, is the Alt prefix of that key; bytes 128 and up are UTF-8,
// and a character that the PC's code page has is delivered as its code. Every key
// found is translated through the PC key table, so a keystroke that no PC keyboard can
// give never comes out; sequences that name no PC key (mouse reports, focus events,
// paste brackets, keys the table has no keystroke for) are dropped whole.
//
// An ESC at the end of what the terminal sent may be the Esc key or the start of a
// sequence that is still on its way; the decoder holds it (pending()) until more bytes
// come or the caller, after a short silence, calls resolve_pending().
//
// Implements [x] terminal bytes -> Keystroke (pure: no terminal, no clock)
// Pairs with TerminalKeyboard, which reads the bytes and keeps the time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/keys/pc_keyboard.hpp"
#include "platform/platform.hpp"

namespace zant::host {

class TerminalKeyDecoder {
 public:
  // Takes the bytes as they came and appends the keystroke of every key they complete.
  void feed(std::span<const std::uint8_t> bytes, std::vector<Keystroke>& keys);
  // Whether the bytes so far end inside a key that may still go on.
  bool pending() const { return state_ != State::ground; }
  // The terminal stayed silent: takes what is held as complete. A lone ESC is the Esc
  // key, ESC ESC is Alt+Esc, "ESC [" is Alt+[; a cut-off sequence is dropped.
  void resolve_pending(std::vector<Keystroke>& keys);

 private:
  enum class State : std::uint8_t { ground, escape, csi, ss3, linux_function, utf8 };

  // One handler a state; take() hands each byte to the handler of the state it is in.
  void take(std::uint8_t byte, std::vector<Keystroke>& keys);
  void take_ground(std::uint8_t byte, bool alt, std::vector<Keystroke>& keys);
  void take_escape(std::uint8_t byte, std::vector<Keystroke>& keys);
  void take_csi(std::uint8_t byte, std::vector<Keystroke>& keys);
  void take_ss3(std::uint8_t byte, std::vector<Keystroke>& keys);
  void take_linux_function(std::uint8_t byte, std::vector<Keystroke>& keys);
  void take_utf8(std::uint8_t byte, std::vector<Keystroke>& keys);
  void restart_at(std::uint8_t byte, std::vector<Keystroke>& keys);
  void finish_csi(std::uint8_t final_byte, std::vector<Keystroke>& keys);
  void finish_ss3(std::uint8_t final_byte, std::vector<Keystroke>& keys);
  void emit(PcKey key, PcModifiers modifiers, std::vector<Keystroke>& keys);
  void reset();

  State state_ = State::ground;
  bool alt_ = false;            // an ESC prefix is held for the next key
  std::string parameters_;      // of the sequence being read
  bool overlong_ = false;       // the sequence outgrew any key's and will be dropped
  char32_t code_point_ = 0;     // of the UTF-8 character being read
  int continuation_bytes_ = 0;  // still to come
};

}  // namespace zant::host
