#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/vt/terminal_input.hpp"
#include "support/host/terminal_reply_samples.hpp"
#include "support/keystrokes.hpp"

namespace zant::host {

namespace {

using zant::testing::ks;
using Kind = TerminalInput::Kind;

// A piece with its bytes.
struct Piece {
  Kind kind = Kind::key;
  std::optional<Keystroke> key;
  ReplyKind reply = ReplyKind::device_attributes;
  std::string bytes;
  friend bool operator==(const Piece&, const Piece&) = default;
};

void PrintTo(const Piece& piece, std::ostream* out) {
  *out << "kind " << static_cast<int>(piece.kind) << " " << ::testing::PrintToString(piece.bytes);
  if (piece.key)
    *out << " key (" << int{piece.key->character} << ", " << int{piece.key->scan} << ")";
}

std::vector<Piece> pieces_of(const std::string& bytes, bool query_out) {
  TerminalInputDecoder decoder;
  if (query_out) decoder.expect_replies();
  std::vector<TerminalInput> pieces;
  decoder.feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, pieces);
  decoder.finish(pieces);
  std::vector<Piece> cut;
  std::size_t at = 0;
  for (const TerminalInput& piece : pieces) {
    cut.push_back(Piece{piece.kind, piece.key, piece.reply, bytes.substr(at, piece.length)});
    at += piece.length;
  }
  EXPECT_EQ(at, bytes.size()) << "the pieces are not the whole input";
  return cut;
}

Piece key(std::string bytes, std::optional<Keystroke> keystroke) {
  Piece piece;
  piece.key = keystroke;
  piece.bytes = std::move(bytes);
  return piece;
}

Piece reply(ReplyKind kind, std::string bytes) {
  Piece piece;
  piece.kind = Kind::reply;
  piece.reply = kind;
  piece.bytes = std::move(bytes);
  return piece;
}

struct Case {
  std::string bytes;
  bool query_out;
  std::vector<Piece> pieces;
  const char* what;
};

// The input cut into its pieces, each with its own bytes and what it yields. A wrong
// decoder puts a key's bytes into the next piece (the keys typed back to the shell come
// out wrong), takes a reply for keys with no query out, or reads replies past the one
// that ends the query.
TEST(TerminalInput, CutsTheInputIntoItsPieces) {
  const std::string da1 = "\x1b[?62;c";
  const Case cases[] = {
      {"a\x1b[<0;1;1Mb",
       false,
       {key("a", ks('a', 0x1E)), key("\x1b[<0;1;1M", std::nullopt), key("b", ks('b', 0x30))},
       "a mouse report between two letters names no key"},
      {"\x1b\x1b\x1b",
       false,
       {key("\x1b\x1b", ks(0, 0x01)), key("\x1b", ks(0, 0x01))},
       "ESC ESC ESC"},
      {"\x1b[1;\x03",
       false,
       {key("\x1b[1;", std::nullopt), key("\x03", ks(3, 0x2E))},
       "cut by Ctrl+C"},
      {da1, false, {key(da1, std::nullopt)}, "DA1 with no query out is a sequence of no key"},
      {"\x1b_Gi=1;OK\x1b\\",
       false,
       {key("\x1b_", ks(0, 0x82)), key("G", ks('G', 0x22)), key("i", ks('i', 0x17)),
        key("=", ks('=', 0x0D)), key("1", ks('1', 0x02)), key(";", ks(';', 0x27)),
        key("O", ks('O', 0x18)), key("K", ks('K', 0x25)), key("\x1b\\", ks(0, 0x2B))},
       "kitty's reply with no query out is keys"},
      {"q" + da1 + da1,
       true,
       {key("q", ks('q', 0x10)), reply(ReplyKind::device_attributes, da1), key(da1, std::nullopt)},
       "the query is over at its DA1: a second one is no reply"},
      {"\x1b" + da1,
       true,
       {key("\x1b", ks(27, 0x01)), reply(ReplyKind::device_attributes, da1)},
       "an Esc just before a reply is the Esc key"},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces_of(c.bytes, c.query_out), c.pieces) << c.what;
}

// A reply ends any key begun before it: what was held of the key is taken as after a
// silence, and goes out ahead of the reply. A wrong decoder holds the key across the reply
// and makes one key of the bytes on both sides of it.
TEST(TerminalInput, AReplyEndsTheKeyBegunBeforeIt) {
  const std::string da1 = "\x1b[?62;c";
  EXPECT_EQ(
      pieces_of("\x1b[1;" + da1 + "5A", true),
      (std::vector<Piece>{key("\x1b[1;", std::nullopt), reply(ReplyKind::device_attributes, da1),
                          key("5", ks('5', 0x06)), key("A", ks('A', 0x1E))}));
}

// Reading no more than least_bytes_to_query_end() at a time takes the replies to their
// last byte and nothing after it, however the terminal's replies and the keys typed
// among them fall, so that what follows the query stays in the terminal. A wrong bound
// lets a read run past the end of DA1's reply, into the keys typed after it.
TEST(TerminalInput, ReadsBoundedToTheQuerysEndStopAtItsEnd) {
  const std::string da1 = "\x1b[?62;c";
  const std::string background = "\x1b]11;rgb:0000/0000/0000\x1b\\";
  const std::string replies[] = {
      testing::kXtermVt340,
      testing::kXtermVt420,
      testing::kKitty,
      testing::kMlterm,
      testing::kTmuxItself,
      testing::kWezTerm,
      "\x1b[4;520;720t" + background + testing::kXtermVt340,
      "\x1b]11;rgb:ffff/ffff/ffff\a" + da1,
      "ab\x1b[Aq" + da1,
      "\x1b]11;rgb:0/0/0\x1b" + da1,
      "\x1b]11;rgb:0/0/00\x1b[?c",  // its ESC the last byte a read takes
      "\x1b[?c",
      "\x1b" + da1,
      "\x1b[?62;" + da1,
  };
  for (const std::string& reply : replies) {
    for (const std::string& after : {std::string(), std::string("zq"), std::string("\x1b[?1;2c")}) {
      const std::string input = reply + after;
      TerminalInputDecoder decoder;
      decoder.expect_replies();
      std::vector<TerminalInput> pieces;
      std::size_t read = 0;
      while (decoder.expects_replies() && read < input.size()) {
        const std::size_t most = decoder.least_bytes_to_query_end();
        ASSERT_GE(most, 1u);
        ASSERT_LE(most, 4u);
        const std::size_t taken = std::min(most, input.size() - read);
        decoder.feed({reinterpret_cast<const std::uint8_t*>(input.data()) + read, taken}, pieces);
        read += taken;
      }
      EXPECT_FALSE(decoder.expects_replies()) << ::testing::PrintToString(input);
      EXPECT_EQ(read, reply.size()) << ::testing::PrintToString(input);
      EXPECT_EQ(decoder.least_bytes_to_query_end(), 0u);
    }
  }
}

}  // namespace
}  // namespace zant::host
