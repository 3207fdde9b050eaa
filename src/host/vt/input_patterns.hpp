// Every sequence the terminal's input is read for, the terminal's replies to the queries
// and the keys alike, in one table, each with what it yields: a reply of its kind, or a
// PC key with its modifiers.
//
// A pattern is an opening (from the sequence's ESC), a body of one kind and the bytes
// that end it:
//   numbers     digits and ";"                    the replies' parameters
//   text        printable bytes; ST (ESC \) ends it too, besides the final bytes
//   parameters  a CSI's parameter bytes           a key's "1;5" in "ESC [ 1 ; 5 A"
//   modifier    up to two digits                  an old xterm's "ESC O 5 P"
//   none        nothing between opening and final
// The decoder (TerminalInputDecoder) reads the input byte by byte against the table: a
// reply's pattern is followed from its ESC, byte by byte, for as long as the input fits
// it, so that the terminal's replies come out whole and nothing else is held for them; a
// key's sequence is read by its shape (CSI, SS3, the Linux console's) to its final byte
// and the pattern with that opening and final names the key. A key's sequence that no
// pattern names (a mouse report, a focus event, a paste bracket) names no key.
//
// Implements [x] the table [x] what each key's sequence and each plain byte names (pure)
// Pairs with TerminalInputDecoder, which reads the input against it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "host/keys/pc_keyboard.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::host {

struct KeyPress {
  PcKey key;
  PcModifiers modifiers;
};

// A key's sequence as it came: the numbers of its parameters (never empty), whether it
// had no parameter bytes at all, and its final byte.
struct KeySequence {
  std::span<const int> numbers;
  bool bare = false;
  std::uint8_t final_byte = 0;
};

// What a key's sequence names; nothing when it names no PC key.
using KeyOfSequence = std::optional<KeyPress> (*)(const KeySequence& sequence);

enum class Body : std::uint8_t { none, parameters, modifier, numbers, text };

// A few bytes held in the pattern itself, so that the table needs no relocation when the
// program is loaded (a pointer in it would: every run would pay for it).
class PatternBytes {
 public:
  static constexpr std::size_t kCapacity = 11;
  // From a literal of at most kCapacity bytes.
  consteval PatternBytes(const char* text) {  // NOLINT: implicit on purpose, from a literal
    while (text[size_] != '\0') {
      bytes_[size_] = text[size_];
      ++size_;
    }
  }
  constexpr std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

struct InputPattern {
  PatternBytes opening;  // from the ESC on
  Body body;
  PatternBytes finals;  // each of them ends the sequence
  KeyOfSequence key;    // what a key's sequence names; nullptr for a reply
  ReplyKind reply = ReplyKind::device_attributes;
  // A reply's further condition, on the whole reply; none when any complete one does.
  bool (*accepts)(std::string_view reply) = nullptr;
  // The reply that ends every query (DA1's, which every terminal gives).
  bool ends_query = false;
};

// The table: the replies first, then the keys.
std::span<const InputPattern> input_patterns();

// The pattern of the key's sequence with this opening ("\x1b[", "\x1bO", "\x1b[[") and
// final byte; nothing when no key has it.
const InputPattern* key_pattern(std::string_view opening, std::uint8_t final_byte);

// The key a single byte stands for outside any sequence: the US layout's characters,
// Ctrl with a letter or a few punctuation keys, the editing keys' control characters.
std::optional<KeyPress> key_of_byte(std::uint8_t byte);

inline PcModifiers combined(PcModifiers a, PcModifiers b) {
  return PcModifiers{a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt,
                     a.caps_lock || b.caps_lock, a.num_lock || b.num_lock};
}

}  // namespace zant::host
