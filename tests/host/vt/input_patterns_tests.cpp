#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/vt/input_patterns.hpp"
#include "host/vt/terminal_input.hpp"
#include "support/host/pc_keystrokes.hpp"
#include "support/keystrokes.hpp"

namespace zant::host {
namespace {

using zant::testing::ks;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<Keystroke> keystrokes_of(const std::vector<TerminalInput>& pieces) {
  std::vector<Keystroke> keys;
  for (const TerminalInput& piece : pieces) {
    if (piece.key) keys.push_back(*piece.key);
  }
  return keys;
}

std::vector<Keystroke> decode(const std::string& bytes) {
  TerminalInputDecoder decoder;
  std::vector<TerminalInput> pieces;
  decoder.feed(bytes_of(bytes), pieces);
  decoder.resolve_pending(pieces);
  return keystrokes_of(pieces);
}

// Byte by byte, as a slow terminal or a busy pipe delivers them.
std::vector<Keystroke> decode_one_byte_at_a_time(const std::string& bytes) {
  TerminalInputDecoder decoder;
  std::vector<TerminalInput> pieces;
  for (const char ch : bytes) decoder.feed(bytes_of(std::string(1, ch)), pieces);
  decoder.resolve_pending(pieces);
  return keystrokes_of(pieces);
}

struct Case {
  std::string bytes;
  std::vector<Keystroke> expected;
  const char* what;
};

// What xterm, tmux, rxvt and the Linux console send, as the PC keystrokes they mean. A
// wrong row is a key that reaches the program as another key, or not at all.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"a", {ks('a', 0x1E)}, "a"},
      {"A", {ks('A', 0x1E)}, "Shift+A"},
      {"?", {ks('?', 0x35)}, "Shift+/"},
      {"\r", {ks(13, 0x1C)}, "Enter"},
      {"\x7f", {ks(8, 0x0E)}, "Backspace as DEL"},
      {"\b", {ks(8, 0x0E)}, "Backspace as BS"},
      {"\t", {ks(9, 0x0F)}, "Tab"},
      {"\x03", {ks(3, 0x2E)}, "Ctrl+C, a key in a raw terminal"},
      {"\x1a", {ks(26, 0x2C)}, "Ctrl+Z"},
      {std::string(1, '\0'), {ks(0, 0x03)}, "Ctrl+2 (NUL)"},
      {"\x1c", {ks(0x1C, 0x2B)}, "Ctrl+\\"},
      {"\x1b[A", {ks(224, 0x48)}, "Up"},
      {"\x1bOA", {ks(224, 0x48)}, "Up, application cursor mode"},
      {"\x1b[1;2A", {ks(224, 0x48)}, "Shift+Up"},
      {"\x1b[1;3A", {ks(0, 0x98)}, "Alt+Up"},
      {"\x1b[1;5A", {ks(224, 0x8D)}, "Ctrl+Up"},
      {"\x1b[1;5D", {ks(224, 0x73)}, "Ctrl+Left"},
      {"\x1b[H", {ks(224, 0x47)}, "Home"},
      {"\x1b[F", {ks(224, 0x4F)}, "End"},
      {"\x1b[1~", {ks(224, 0x47)}, "Home, vt220 style"},
      {"\x1b[2~", {ks(224, 0x52)}, "Insert"},
      {"\x1b[3~", {ks(224, 0x53)}, "Delete"},
      {"\x1b[5;5~", {ks(224, 0x84)}, "Ctrl+PgUp"},
      {"\x1b[6~", {ks(224, 0x51)}, "PgDn"},
      {"\x1bOP", {ks(0, 0x3B)}, "F1"},
      {"\x1b[11~", {ks(0, 0x3B)}, "F1, vt220 style"},
      {"\x1b[[A", {ks(0, 0x3B)}, "F1, Linux console"},
      {"\x1b[1;2P", {ks(0, 0x54)}, "Shift+F1"},
      {"\x1bO5S", {ks(0, 0x61)}, "Ctrl+F4, old xterm"},
      {"\x1b[15~", {ks(0, 0x3F)}, "F5"},
      {"\x1b[21;5~", {ks(0, 0x67)}, "Ctrl+F10"},
      {"\x1b[23~", {ks(0, 0x85)}, "F11"},
      {"\x1b[24;3~", {ks(0, 0x8C)}, "Alt+F12"},
      {"\x1b[1;9A", {ks(0, 0x98)}, "Meta+Up, as Alt+Up"},
      {"\x1b[24;9~", {ks(0, 0x8C)}, "Meta+F12, as Alt+F12"},
      {"\x1b[1;13D", {ks(0, 0x9B)}, "Ctrl+Meta+Left, as Alt+Left"},
      {"\x1b[Z", {ks(0, 0x0F)}, "Shift+Tab"},
      {"\x1b"
       "a",
       {ks(0, 0x1E)},
       "Alt+A as ESC a"},
      {"\x1b"
       "1",
       {ks(0, 0x78)},
       "Alt+1"},
      {"\x1b\x1b[A", {ks(0, 0x98)}, "Alt+Up as ESC ESC [ A"},
      {"\x1b[97;5u", {ks(1, 0x1E)}, "Ctrl+A, kitty's form"},
      {"\x1b[27;3;97~", {ks(0, 0x1E)}, "Alt+A, xterm's modifyOtherKeys"},
      {"\x1b[3$", {ks(224, 0x53)}, "Shift+Delete, rxvt"},
      {"\x1bOp", {ks('0', 0x52)}, "keypad 0, application keypad"},
      {"\xc3\xa9", {ks(0x82, 0)}, "é, a character of the code page"},
      {"\xe2\x82\xac", {}, "€, not in the code page"},
      {"\x1b[<0;10;5M", {}, "a mouse report"},
      {"\x1b[I", {}, "a focus report"},
      {"\x1b[200~ok\x1b[201~", {ks('o', 0x18), ks('k', 0x25)}, "a paste, its brackets dropped"},
      {"\x1b[99~", {}, "a key the table does not know"},
      {"ab\x1b[Bc", {ks('a', 0x1E), ks('b', 0x30), ks(224, 0x50), ks('c', 0x2E)}, "in order"},
      {"\x1b[1;\x03", {ks(3, 0x2E)}, "a cut-off sequence, then Ctrl+C"},
      // Held at the end, then taken as complete after the terminal's silence.
      {"\x1b", {ks(27, 0x01)}, "a lone ESC is Esc"},
      {"\x1b\x1b", {ks(0, 0x01)}, "ESC ESC is Alt+Esc"},
      {"\x1b[", {ks(0, 0x1A)}, "ESC [ alone is Alt+["},
      {"\x1b[1;5", {}, "a cut-off sequence is dropped"},
  };
  return all;
}

TEST(TerminalKeys, DecodesTheSequencesTerminalsSend) {
  for (const Case& c : cases()) EXPECT_EQ(decode(c.bytes), c.expected) << c.what;
}

// However the bytes are split between reads, the keys are the same.
TEST(TerminalKeys, KeysDoNotDependOnHowTheBytesAreSplit) {
  for (const Case& c : cases()) EXPECT_EQ(decode_one_byte_at_a_time(c.bytes), c.expected) << c.what;
}

// Meta (xterm's modifier parameters 9 to 16) is taken as Alt: each of them gives the key
// that the same modifiers with Alt give. A wrong decoder drops those keys or takes them
// plain.
TEST(TerminalKeys, MetaModifiersKeepTheirKeys) {
  const std::string keys[][2] = {{"\x1b[1;", "A"}, {"\x1b[1;", "D"},  {"\x1b[1;", "P"},
                                 {"\x1b[3;", "~"}, {"\x1b[17;", "~"}, {"\x1b[24;", "~"}};
  for (const auto& [start, end] : keys) {
    for (int meta = 9; meta <= 16; ++meta) {
      const int with_alt = 1 + ((meta - 9) | 2);
      const std::vector<Keystroke> expected = decode(start + std::to_string(with_alt) + end);
      EXPECT_EQ(decode(start + std::to_string(meta) + end), expected)
          << ::testing::PrintToString(start) << meta << end;
    }
    EXPECT_FALSE(decode(start + "9" + end).empty()) << ::testing::PrintToString(start) << end;
  }
}

// A sequence that is still on its way is held, not taken as Esc and letters.
TEST(TerminalKeys, HoldsAnUnfinishedSequenceUntilItsEnd) {
  TerminalInputDecoder decoder;
  std::vector<TerminalInput> pieces;
  decoder.feed(bytes_of("\x1b"), pieces);
  EXPECT_TRUE(decoder.pending());
  decoder.feed(bytes_of("[1;5"), pieces);
  EXPECT_TRUE(decoder.pending());
  EXPECT_TRUE(pieces.empty());
  decoder.feed(bytes_of("C"), pieces);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(keystrokes_of(pieces), (std::vector<Keystroke>{ks(224, 0x74)}));
}

// Whatever the terminal sends, the decoder gives only keystrokes a PC keyboard can
// give, never the Ctrl+Break entry (no terminal byte is Ctrl+Break), and it is back at
// rest once told the terminal went silent.
TEST(TerminalKeys, ArbitraryBytesGiveOnlyPcKeystrokes) {
  std::mt19937 random(20090922);
  std::uniform_int_distribution<int> length(1, 24);
  // Bytes from the alphabet of sequences, so that most streams are almost keys.
  const std::string alphabet = "\x1b[O;~$^@u0123456789ABCDHFPQRSZabcdjmnpy<M\x03\x7f\xc3\xa9\xe2";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> any_byte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      bytes.push_back(round % 4 == 0 ? static_cast<char>(any_byte(random))
                                     : alphabet[pick(random)]);
    }
    TerminalInputDecoder decoder;
    std::vector<TerminalInput> pieces;
    decoder.feed(bytes_of(bytes), pieces);
    decoder.resolve_pending(pieces);
    EXPECT_FALSE(decoder.pending());
    for (const Keystroke key : keystrokes_of(pieces)) {
      ASSERT_TRUE(is_pc_keystroke(key))
          << "(" << int{key.character} << ", " << int{key.scan} << ") from round " << round;
      ASSERT_FALSE(key.character == 0 && key.scan == 0) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace zant::host
