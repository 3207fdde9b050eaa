// Fuzzes the decoder of the terminal's input on arbitrary byte streams, read for keys (no
// query out).
//
// Properties:
//  - nothing lost, nothing invented: once what is pending has been resolved, the pieces'
//    bytes put together are the input;
//  - every keystroke it gives is one a PC keyboard can give (the key table's own set),
//    and never the empty entry (character 0, scan 0) that only Ctrl+Break leaves;
//  - no byte gives more than one keystroke;
//  - how the terminal's bytes are cut into reads changes nothing: the whole stream at
//    once, byte by byte and in chunks of input-chosen sizes give the same keystrokes;
//  - once what is pending has been resolved, the decoder is back at rest and reads plain
//    text plainly again, whatever came before;
//  - with the escapes and bytes 128 and up taken out, every byte is one keystroke with
//    its own code: printable characters as themselves, Ctrl+letter as 1 to 26, Tab 9,
//    Enter 13, Delete as Backspace 8, and byte 0 as Ctrl+2 (character 0, scan 3).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "host/keys/pc_keyboard.hpp"
#include "host/vt/terminal_input.hpp"
#include "support/host/pc_keystrokes.hpp"

namespace zant::fuzz {
namespace {

using host::TerminalInput;
using host::TerminalInputDecoder;
using Bytes = std::span<const std::uint8_t>;

std::string describe(const Keystroke& key) {
  return "(" + std::to_string(key.character) + ", " + std::to_string(key.scan) + ")";
}

std::vector<Keystroke> keystrokes_of(const std::vector<TerminalInput>& pieces) {
  std::vector<Keystroke> keys;
  for (const TerminalInput& piece : pieces) {
    if (piece.kind != TerminalInput::Kind::key) property_failed("a reply with no query out");
    if (piece.key) keys.push_back(*piece.key);
  }
  return keys;
}

void check_nothing_lost(const std::vector<TerminalInput>& pieces, Bytes stream) {
  std::size_t length = 0;
  for (const TerminalInput& piece : pieces) {
    if (piece.length == 0) property_failed("a piece of no bytes");
    length += piece.length;
  }
  if (length != stream.size()) property_failed("the pieces put together are not the input");
}

// Feeds the stream in chunks whose sizes come from `next_size`, then resolves.
template <typename NextSize>
std::vector<Keystroke> decode(Bytes stream, NextSize next_size) {
  TerminalInputDecoder decoder;
  std::vector<TerminalInput> pieces;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t size = std::min(next_size(), stream.size() - at);
    decoder.feed(stream.subspan(at, size), pieces);
    at += size;
  }
  decoder.resolve_pending(pieces);
  require(!decoder.pending(), "nothing is pending once resolved");
  check_nothing_lost(pieces, stream);

  // Back at rest: plain text reads plainly.
  static constexpr std::uint8_t kPlain[] = {'A', 'z', '0', '9', ' '};
  static constexpr Keystroke kPlainKeys[] = {
      {'A', 0x1E}, {'z', 0x2C}, {'0', 0x0B}, {'9', 0x0A}, {' ', 0x39}};
  std::vector<TerminalInput> plain_pieces;
  decoder.feed(kPlain, plain_pieces);
  const std::vector<Keystroke> after = keystrokes_of(plain_pieces);
  require(!decoder.pending(), "plain text leaves nothing pending");
  if (after.size() != 5) property_failed("plain text after a resolve gave other keystrokes");
  for (std::size_t i = 0; i < 5; ++i) {
    if (!(after[i] == kPlainKeys[i])) {
      property_failed("plain text after a resolve gave " + describe(after[i]));
    }
  }
  return keystrokes_of(pieces);
}

void check_keys(const std::vector<Keystroke>& keys, std::size_t stream_size) {
  if (keys.size() > stream_size) property_failed("more keystrokes than bytes");
  for (const Keystroke& key : keys) {
    if (key.character == 0 && key.scan == 0) property_failed("the Ctrl+Break entry came out");
    if (!host::is_pc_keystroke(key)) {
      property_failed("a keystroke no PC keyboard gives: " + describe(key));
    }
  }
}

void check_plain_bytes(Bytes stream) {
  std::vector<std::uint8_t> plain;
  for (const std::uint8_t byte : stream) {
    if (byte != 0x1B && byte < 0x80) plain.push_back(byte);
  }
  TerminalInputDecoder decoder;
  std::vector<TerminalInput> pieces;
  decoder.feed(plain, pieces);
  require(!decoder.pending(), "plain bytes leave nothing pending");
  const std::vector<Keystroke> keys = keystrokes_of(pieces);
  if (keys.size() != plain.size()) property_failed("a plain byte gave no keystroke, or two");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const std::uint8_t byte = plain[i];
    const Keystroke key = keys[i];
    const bool right = byte == 0x7F   ? key.character == 0x08
                       : byte == 0x00 ? key.character == 0 && key.scan == 0x03
                                      : key.character == byte;
    if (!right) property_failed("byte " + std::to_string(byte) + " gave " + describe(key));
  }
}

}  // namespace
}  // namespace zant::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zant;
  using namespace zant::fuzz;
  const Bytes stream(data, size);

  const std::vector<Keystroke> whole = decode(stream, [&] { return size; });
  check_keys(whole, size);

  const std::vector<Keystroke> bytewise = decode(stream, [] { return std::size_t{1}; });
  if (bytewise != whole) property_failed("byte by byte the keystrokes differ");

  std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
  for (const std::uint8_t byte : stream) state = state * 31u + byte;
  const std::vector<Keystroke> chunked = decode(stream, [&] {
    state = state * 1103515245u + 12345u;
    return std::size_t{1} + (state >> 16) % 7u;
  });
  if (chunked != whole) property_failed("in chunks the keystrokes differ");

  check_plain_bytes(stream);
  return 0;
}
