#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/vt/terminal_input.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::host {
namespace {

// One reply as the terminal sent it, and where it stood among the key bytes.
struct TerminalReply {
  ReplyKind kind = ReplyKind::device_attributes;
  std::size_t key_bytes_before = 0;  // how many key bytes had gone out when it ended
  std::string bytes;                 // from its ESC to its last byte
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

// Readable failures.
void PrintTo(const TerminalReply& reply, std::ostream* out) {
  *out << "kind " << static_cast<int>(reply.kind) << " after " << reply.key_bytes_before
       << " key bytes: " << ::testing::PrintToString(reply.bytes);
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The decoder with a query out, and what came out of it so far: the bytes that went out
// as keys, the replies where they stood among them, and what the replies say.
class Reading {
 public:
  Reading() { decoder_.expect_replies(); }

  void feed(std::string_view bytes) {
    unread_ += bytes;
    std::vector<TerminalInput> pieces;
    decoder_.feed(bytes_of(bytes), pieces);
    take(pieces);
  }
  // Whatever is held goes out as it stands, a reply's start as keys: as the caller does
  // after the terminal's silence.
  void release_pending() {
    std::vector<TerminalInput> pieces;
    decoder_.finish(pieces);
    take(pieces);
  }
  void stall() { decoder_.stall(); }
  bool pending() const { return decoder_.pending(); }
  // A lone ESC, which may be the Esc key; from its second byte on, a possible reply is
  // no key that a terminal sends in pieces.
  bool holding_lone_escape() const { return decoder_.waits_for_silence(); }
  // DA1 has been replied to: the query is over.
  bool query_over() const { return !decoder_.expects_replies(); }

  std::string key_bytes;
  std::vector<TerminalReply> replies;
  TerminalReplies summary;  // what the replies say, the latest of each kind

 private:
  void take(const std::vector<TerminalInput>& pieces) {
    for (const TerminalInput& piece : pieces) {
      const std::string bytes = unread_.substr(0, piece.length);
      unread_.erase(0, piece.length);
      switch (piece.kind) {
        case TerminalInput::Kind::key:
          key_bytes += bytes;
          break;
        case TerminalInput::Kind::reply:
          replies.push_back(TerminalReply{piece.reply, key_bytes.size(), bytes});
          record_reply(piece.reply, bytes, summary);
          break;
        case TerminalInput::Kind::cut_reply:
          break;
      }
    }
  }

  TerminalInputDecoder decoder_;
  std::string unread_;  // what was fed and is in no piece yet
};

struct Outcome {
  std::string key_bytes;  // what went out as keys, the held bytes released at the end
  std::vector<TerminalReply> replies;
  TerminalReplies summary;
  bool query_over = false;
  bool pending_at_end = false;
};

// Feeds `input` in the pieces that end at `cuts` (ascending offsets), then releases
// whatever is held, as the caller does after the terminal's silence.
Outcome read_in_pieces(std::string_view input, const std::vector<std::size_t>& cuts) {
  Reading reader;
  Outcome outcome;
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    reader.feed(input.substr(at, cut - at));
    at = cut;
  }
  reader.feed(input.substr(at));
  outcome.pending_at_end = reader.pending();
  reader.release_pending();
  EXPECT_FALSE(reader.pending());
  outcome.key_bytes = reader.key_bytes;
  outcome.replies = reader.replies;
  outcome.summary = reader.summary;
  outcome.query_over = reader.query_over();
  return outcome;
}

Outcome read_whole(std::string_view input) {
  return read_in_pieces(input, {});
}

// The key bytes with the replies put back where they stood: the input, when nothing was
// lost or invented.
std::string put_together(const Outcome& outcome) {
  std::string joined;
  std::size_t keys_taken = 0;
  for (const TerminalReply& reply : outcome.replies) {
    joined += outcome.key_bytes.substr(keys_taken, reply.key_bytes_before - keys_taken);
    keys_taken = reply.key_bytes_before;
    joined += reply.bytes;
  }
  return joined + outcome.key_bytes.substr(keys_taken);
}

// The same outcome whether the input comes whole, byte by byte, or cut in two at any
// byte; and the input is the key bytes and the replies put together.
void expect_split_makes_no_difference(std::string_view input, const char* what) {
  const Outcome whole = read_whole(input);
  EXPECT_EQ(put_together(whole), input) << what;
  std::vector<std::size_t> every_byte;
  for (std::size_t i = 1; i < input.size(); ++i) every_byte.push_back(i);
  const Outcome bytewise = read_in_pieces(input, every_byte);
  EXPECT_EQ(bytewise.key_bytes, whole.key_bytes) << what << ", byte by byte";
  EXPECT_EQ(bytewise.replies, whole.replies) << what << ", byte by byte";
  for (std::size_t cut = 1; cut < input.size(); ++cut) {
    const Outcome split = read_in_pieces(input, {cut});
    ASSERT_EQ(split.key_bytes, whole.key_bytes) << what << ", cut at " << cut;
    ASSERT_EQ(split.replies, whole.replies) << what << ", cut at " << cut;
  }
}

struct TerminalCase {
  const char* terminal;
  std::string reply;  // what it replied to the display's query
  bool kitty_ok;
  std::vector<int> device_attributes;
  bool sixel;
  std::optional<PixelSize> sixel_area;
  std::optional<PixelSize> text_area;
};

// What terminals replied to the query (kitty query, XTSMGRAPHICS, CSI 14 t, DA1).
// Recorded by running them here under Xvfb, each at its default window size, unless
// marked otherwise. A wrong reader misses a reply, takes a byte of one for a key, or
// reads a size the wrong way round.
const std::vector<TerminalCase>& terminal_cases() {
  static const std::vector<TerminalCase> all = {
      // xterm 379 as a VT340: XTSMGRAPHICS grants its window (80 x 24 cells of 6 x 13);
      // CSI 14 t is unanswered, since window operations are off by default.
      {"xterm -ti vt340",
       "\x1b[?2;0;480;312S\x1b[?63;1;2;4;6;9;15;16;22;28c",
       false,
       {63, 1, 2, 4, 6, 9, 15, 16, 22, 28},
       true,
       PixelSize{480, 312},
       std::nullopt},
      // xterm 379 as Debian starts it (a VT420): no sixel, XTSMGRAPHICS refused.
      {"xterm",
       "\x1b[?2;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       false,
       {64, 1, 2, 6, 9, 15, 16, 17, 18, 21, 22, 28},
       false,
       std::nullopt,
       std::nullopt},
      // kitty 0.26.5: the graphics reply; XTSMGRAPHICS is not known; DA1 ends in ";".
      {"kitty",
       "\x1b_Gi=31;OK\x1b\\\x1b[4;396;639t\x1b[?62;c",
       true,
       {62, 0},
       false,
       std::nullopt,
       PixelSize{639, 396}},
      // mlterm 3.9.0 replies to the sixel area query as item 1, refused.
      {"mlterm",
       "\x1b[?1;3;0S\x1b[4;456;800t\x1b[?63;1;2;3;4;6;7;15;18;22;29c",
       false,
       {63, 1, 2, 3, 4, 6, 7, 15, 18, 22, 29},
       true,
       std::nullopt,
       PixelSize{800, 456}},
      // tmux 3.3a replies to DA1 itself and nothing else.
      {"tmux", "\x1b[?1;2c", false, {1, 2}, false, std::nullopt, std::nullopt},
      // foot 1.13.1 (under weston on Xvfb).
      {"foot",
       "\x1b[?2;0;693;462S\x1b[4;462;693t\x1b[?62;4;22c",
       false,
       {62, 4, 22},
       true,
       PixelSize{693, 462},
       PixelSize{693, 462}},
      // Not run here: VTE's DA1 as GNOME Terminal gives it, WezTerm's and Windows
      // Terminal's (1.22, with sixel) as their sources write them.
      {"VTE", "\x1b[?65;1;9c", false, {65, 1, 9}, false, std::nullopt, std::nullopt},
      {"WezTerm",
       "\x1b_Gi=31;OK\x1b\\\x1b[?65;4;6;18;22c",
       true,
       {65, 4, 6, 18, 22},
       true,
       std::nullopt,
       std::nullopt},
      {"Windows Terminal",
       "\x1b[?61;4;6;7;14;21;22;23;24;28;32;42c",
       false,
       {61, 4, 6, 7, 14, 21, 22, 23, 24, 28, 32, 42},
       true,
       std::nullopt,
       std::nullopt},
  };
  return all;
}

TEST(TerminalReplies, ReadsWhatRealTerminalsReply) {
  for (const TerminalCase& c : terminal_cases()) {
    const Outcome outcome = read_whole(c.reply);
    EXPECT_EQ(outcome.key_bytes, "") << c.terminal;
    EXPECT_TRUE(outcome.query_over) << c.terminal;
    EXPECT_FALSE(outcome.pending_at_end) << c.terminal;
    EXPECT_EQ(outcome.summary.kitty_graphics.has_value() && outcome.summary.kitty_graphics->ok,
              c.kitty_ok)
        << c.terminal;
    EXPECT_EQ(outcome.summary.device_attributes, c.device_attributes) << c.terminal;
    EXPECT_EQ(outcome.summary.sixel(), c.sixel) << c.terminal;
    EXPECT_EQ(outcome.summary.sixel_area, c.sixel_area) << c.terminal;
    EXPECT_EQ(outcome.summary.text_area, c.text_area) << c.terminal;
  }
}

TEST(TerminalReplies, RepliesSplitAtAnyByteAreTheSame) {
  for (const TerminalCase& c : terminal_cases()) {
    expect_split_makes_no_difference(c.reply, c.terminal);
  }
}

TEST(TerminalReplies, KittysReplyGivesItsImageIdAndMessage) {
  const Outcome ok = read_whole("\x1b_Gi=2009;OK\x1b\\");
  EXPECT_EQ(ok.summary.kitty_graphics, (KittyGraphicsReply{2009, true, "OK"}));
  EXPECT_FALSE(ok.query_over);
  const Outcome refused = read_whole("\x1b_Gi=2009,p=1;ENOENT:no such image\x1b\\");
  EXPECT_EQ(refused.summary.kitty_graphics,
            (KittyGraphicsReply{2009, false, "ENOENT:no such image"}));
}

// Keys typed while the query is out. A wrong reader swallows a key that begins like
// a reply, hands out the reply's bytes as keys, or changes the keys' order.
TEST(TerminalReplies, KeysBeforeBetweenAndAfterTheRepliesComeOutInOrder) {
  const std::string kitty = "\x1b_Gi=31;OK\x1b\\";
  const std::string area = "\x1b[?2;0;1000;1000S";
  const std::string pixels = "\x1b[4;504;800t";
  const std::string da1 = "\x1b[?62;4;22c";
  const std::string input =
      "a" + kitty + "\x1b[A" + area + "\x1b" + pixels + "\x1b[4~" + da1 + "q\x1b[1;5C";
  const Outcome outcome = read_whole(input);
  EXPECT_EQ(outcome.key_bytes, "a\x1b[A\x1b\x1b[4~q\x1b[1;5C");
  ASSERT_EQ(outcome.replies.size(), 4u);
  EXPECT_EQ(outcome.replies[0], (TerminalReply{ReplyKind::kitty_graphics, 1, kitty}));
  EXPECT_EQ(outcome.replies[1], (TerminalReply{ReplyKind::graphics_attributes, 4, area}));
  EXPECT_EQ(outcome.replies[2], (TerminalReply{ReplyKind::text_area, 5, pixels}));
  EXPECT_EQ(outcome.replies[3], (TerminalReply{ReplyKind::device_attributes, 9, da1}));
  EXPECT_EQ(outcome.summary.sixel_area, (PixelSize{1000, 1000}));
  EXPECT_EQ(outcome.summary.text_area, (PixelSize{800, 504}));
  EXPECT_TRUE(outcome.query_over);
  expect_split_makes_no_difference(input, "keys among the replies");
}

struct KeysCase {
  std::string input;
  const char* what;
};

// Sequences that begin like a reply and are none: all of them are key bytes, and the
// reader is ready for the next reply. A wrong reader drops them, holds them for ever,
// or takes one for a reply.
TEST(TerminalReplies, WhatIsNoReplyComesOutAsKeyBytes) {
  const KeysCase cases[] = {
      {"\x1b[A", "an arrow key"},
      {"\x1b[4~", "End, vt220 style: CSI 4 without ;"},
      {"\x1b[42~", "CSI 42 ~"},
      {"\x1b[4;5t", "CSI 4 t with two numbers"},
      {"\x1b[4;1;2;3t", "CSI 4 t with four numbers"},
      {"\x1b[4;5;6u", "CSI 4 ; ; with another final"},
      {"\x1b[42;5;6t", "three numbers, the first not 4"},
      {"\x1b[?1;2$y", "a mode report, not asked"},
      {"\x1b[?62;4\x03", "a cut-off DA1, then Ctrl+C"},
      {"\x1b[<0;10;5M", "a mouse report"},
      {"\x1bOP", "F1"},
      {"\x1b_a", "Alt+_, then a"},
      {"\x1b_Gi=31;OK\r", "kitty's reply cut by Enter"},
      {"\x1b_Gi=31;OK\x1b[A", "kitty's reply cut by an arrow key"},
      {"\x1b\x1b[A", "Alt+Up as ESC ESC [ A"},
      {"\x1b[?" + std::string(600, '1') + "c", "a DA1 longer than any reply"},
      {"\x1b_G" + std::string(1000, 'x') + "\x1b\\", "an APC longer than any reply"},
      {"\xc3\xa9\x7f\t", "UTF-8, Delete, Tab"},
      {"\x1b]", "Alt+]"},
      {"\x1b]a", "Alt+], then a"},
      {"\x1b]12;rgb:0/0/0\x1b\\", "an OSC that was not asked for"},
      {"\x1b]11;rgb:0000/0000/0000\r", "the background's reply cut by Enter"},
      {"\x1b]11;" + std::string(600, '0') + "\a", "an OSC longer than any reply"},
  };
  for (const KeysCase& c : cases) {
    const Outcome outcome = read_whole(c.input);
    EXPECT_EQ(outcome.key_bytes, c.input) << c.what;
    EXPECT_TRUE(outcome.replies.empty()) << c.what;
    // Whatever came before, the next reply is recognised.
    const Outcome then = read_whole(c.input + "\x1b[?1;2c");
    EXPECT_EQ(then.key_bytes, c.input) << c.what << ", then DA1";
    EXPECT_TRUE(then.query_over) << c.what << ", then DA1";
    expect_split_makes_no_difference(c.input + "\x1b[?1;2c", c.what);
  }
}

// An ESC that cuts a possible reply short may begin a real one: a wrong reader hands
// out the real reply as keys with the cut one.
TEST(TerminalReplies, AnEscapeThatCutsAReplyShortMayBeginTheNext) {
  const std::string inputs[] = {"\x1b_Gi=31\x1b[?1;2c", "\x1b[?6\x1b[?1;2c", "\x1b\x1b[?1;2c",
                                "\x1b_Gi=31;OK\x1b\x1b[?1;2c"};
  for (const std::string& input : inputs) {
    const Outcome outcome = read_whole(input);
    EXPECT_EQ(outcome.key_bytes, input.substr(0, input.size() - 7)) << input;
    EXPECT_TRUE(outcome.query_over) << input;
    expect_split_makes_no_difference(input, "a cut reply, then DA1");
  }
}

// A terminal that never replies: the keys pass, the query is never over (the
// caller's time-out ends it), and a final ESC waits for release_pending().
TEST(TerminalReplies, WithoutRepliesKeysPassAndAnEscapeWaitsForTheSilence) {
  Reading reader;
  reader.feed("ab\x1b");
  EXPECT_EQ(reader.key_bytes, "ab");
  EXPECT_TRUE(reader.pending());
  reader.feed("[");
  EXPECT_TRUE(reader.pending());
  reader.release_pending();
  EXPECT_EQ(reader.key_bytes, "ab\x1b[");
  EXPECT_FALSE(reader.pending());
  EXPECT_FALSE(reader.query_over());
  EXPECT_FALSE(reader.summary.kitty_graphics.has_value());
  EXPECT_FALSE(reader.summary.sixel());
}

// A reply the terminal paused in past its ESC is held on; should what follows show it
// to be none, its bytes are dropped and what broke it is read afresh. A lone ESC does not
// stall: it is the Esc key. A wrong reader hands the reply's start out as keys.
TEST(TerminalReplies, AStalledReplyThatTurnsOutNoneIsDropped) {
  // In a string (the colour's, kitty's) a printable byte may belong to it: it goes out
  // when the string is broken.
  struct StallCase {
    std::string input;
    const char* what;
  };
  const StallCase cases[] = {
      {"\x1b[?6", "DA1's start"},
      {"\x1b[4;1", "the text area's start"},
      {"\x1b]1", "the colour's introducer"},
      {"\x1b]11;rgb:0", "the colour's start"},
      {"\x1b_Gi=1;O", "kitty's start"},
      {"\x1b]11;rgb:0\x1b", "the colour, its ST begun"},
  };
  for (const StallCase& c : cases) {
    for (const std::string after : {"\r", "x\r", "\x1b[A", "x\x1b[A"}) {
      Reading reader;
      reader.feed(c.input);
      EXPECT_TRUE(reader.pending()) << c.what;
      EXPECT_FALSE(reader.holding_lone_escape()) << c.what;
      reader.stall();
      reader.feed(after);
      reader.release_pending();
      EXPECT_EQ(reader.key_bytes, after) << c.what;
    }
    // Completed after the pause, it is a reply as ever.
    Reading reader;
    reader.feed("\x1b[?6");
    reader.stall();
    reader.feed("2;4c");
    EXPECT_TRUE(reader.key_bytes.empty());
    EXPECT_TRUE(reader.summary.sixel());
  }
  Reading reader;
  reader.feed("\x1b");
  EXPECT_TRUE(reader.holding_lone_escape());
  reader.stall();
  reader.feed("x");
  EXPECT_EQ(reader.key_bytes, "\x1bx") << "Alt+X";
}

struct BackgroundCase {
  std::string reply;
  std::optional<RgbColour> colour;
  bool black;
  const char* what;
};

// The background colour, as xterm, kitty and mlterm give it (four hex digits a part,
// ended by ST), and in the other forms the syntax allows: fewer digits, either case, BEL
// at the end. A wrong reader takes white for black, reads a part of two digits as a
// small 16-bit value, or takes a reply it cannot read for black.
TEST(TerminalReplies, ReadsTheBackgroundColour) {
  const BackgroundCase cases[] = {
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", RgbColour{0, 0, 0}, true, "black, as xterm -bg black"},
      {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", RgbColour{0xFFFF, 0xFFFF, 0xFFFF}, false,
       "white, as xterm and mlterm start"},
      {"\x1b]11;rgb:00/00/00\a", RgbColour{0, 0, 0}, true, "two digits, BEL"},
      {"\x1b]11;rgb:FF/80/0\a", RgbColour{0xFFFF, 0x8080, 0}, false, "two, two and one"},
      {"\x1b]11;rgb:1d1d/1f1f/2121\x1b\\", RgbColour{0x1D1D, 0x1F1F, 0x2121}, false,
       "nearly black is not black"},
      {"\x1b]11;rgb:0000/0000/0001\x1b\\", RgbColour{0, 0, 1}, false, "the least blue"},
      {"\x1b]11;rgb:00000/0/0\x1b\\", std::nullopt, false, "five digits"},
      {"\x1b]11;rgb:0/0\x1b\\", std::nullopt, false, "two parts"},
      {"\x1b]11;#000000\x1b\\", std::nullopt, false, "another form"},
      {"\x1b]11;rgb:g/0/0\x1b\\", std::nullopt, false, "not hex"},
  };
  for (const BackgroundCase& c : cases) {
    const Outcome outcome = read_whole(c.reply + "\x1b[?62;c");
    EXPECT_EQ(outcome.key_bytes, "") << c.what;
    ASSERT_EQ(outcome.replies.size(), 2u) << c.what;
    EXPECT_EQ(outcome.replies[0].kind, ReplyKind::background_colour) << c.what;
    EXPECT_EQ(outcome.summary.background, c.colour) << c.what;
    EXPECT_EQ(outcome.summary.background_black(), c.black) << c.what;
    expect_split_makes_no_difference(c.reply + "\x1b[?62;c", c.what);
  }
  EXPECT_FALSE(read_whole("\x1b[?62;c").summary.background_black()) << "no reply: not black";
}

struct GrantCase {
  std::string reply;
  bool sixel;
  std::optional<PixelSize> sixel_area;
  const char* what;
};

// Replies that look like a grant and are none. A wrong reader takes DA1's class for one
// of its attributes, or reads the size that comes with a refusal.
TEST(TerminalReplies, OnlyWhatIsGrantedCounts) {
  const GrantCase cases[] = {
      {"\x1b[?4;6c", false, std::nullopt, "class 4 with attribute 6: no sixel"},
      {"\x1b[?62;6;4c", true, std::nullopt, "attribute 4 after another"},
      {"\x1b[?2;3;1000;1000S\x1b[?62;4c", true, std::nullopt, "refused (3), a size with it"},
      {"\x1b[?2;1;1000;1000S\x1b[?62;4c", true, std::nullopt, "an error (1), a size with it"},
      {"\x1b[?1;0;1000;1000S\x1b[?62;4c", true, std::nullopt, "item 1, the colour registers"},
      {"\x1b[?2;0;1000;900S\x1b[?62;4c", true, PixelSize{1000, 900}, "granted"},
  };
  for (const GrantCase& c : cases) {
    const Outcome outcome = read_whole(c.reply);
    EXPECT_EQ(outcome.key_bytes, "") << c.what;
    EXPECT_TRUE(outcome.query_over) << c.what;
    EXPECT_EQ(outcome.summary.sixel(), c.sixel) << c.what;
    EXPECT_EQ(outcome.summary.sixel_area, c.sixel_area) << c.what;
  }
}

// Numbers no terminal sends do not overflow; a later reply replaces an earlier one.
TEST(TerminalReplies, HugeNumbersStayBoundedAndTheLatestReplyCounts) {
  const Outcome outcome =
      read_whole("\x1b[4;99999999999999;7t\x1b[4;480;640t\x1b[?2;0;99999999999;1S");
  EXPECT_EQ(outcome.summary.text_area, (PixelSize{640, 480}));
  ASSERT_TRUE(outcome.summary.sixel_area.has_value());
  EXPECT_GT(outcome.summary.sixel_area->width_px, 0);
  EXPECT_EQ(outcome.replies.size(), 3u);
}

struct LengthCase {
  std::string input;
  bool reply;  // read as one reply; else every byte is a key byte
  const char* what;
};

// A reply of kLongestReply bytes is read, one byte more is none, whatever byte ends it
// (the final byte of a CSI, the ESC \ or BEL of a string). A wrong reader counts the held
// bytes but not the one that completes the reply, and returns a reply a byte too long.
TEST(TerminalReplies, NoReplyIsLongerThanTheLongestReply) {
  const std::size_t longest = kLongestReply;
  const auto da1 = [](std::size_t size) { return "\x1b[?" + std::string(size - 4, '0') + "c"; };
  const auto kitty = [](std::size_t size) {
    return "\x1b_G" + std::string(size - 5, 'x') + "\x1b\\";
  };
  const auto background = [](std::size_t size) {
    return "\x1b]11;" + std::string(size - 6, '0') + "\a";
  };
  const LengthCase cases[] = {
      {da1(longest), true, "DA1 of the longest size"},
      {da1(longest + 1), false, "DA1 a byte longer: printf '\\033[?%0509dc' 0"},
      {kitty(longest), true, "kitty's reply of the longest size"},
      {kitty(longest + 1), false, "kitty's reply a byte longer"},
      {background(longest), true, "the background's reply of the longest size"},
      {background(longest + 1), false, "the background's reply a byte longer"},
  };
  for (const LengthCase& c : cases) {
    const Outcome outcome = read_whole(c.input);
    EXPECT_EQ(outcome.key_bytes, c.reply ? "" : c.input) << c.what;
    ASSERT_EQ(outcome.replies.size(), c.reply ? 1u : 0u) << c.what;
    if (c.reply) {
      EXPECT_EQ(outcome.replies[0].bytes.size(), longest) << c.what;
    }
    expect_split_makes_no_difference(c.input, c.what);
  }
}

// Arbitrary bytes from the alphabet of replies: nothing lost, nothing invented, and
// reading byte by byte gives the same as reading at once.
TEST(TerminalReplies, ArbitraryBytesAreKeysAndRepliesAndNothingElse) {
  std::mt19937 random(20090922);
  const std::string alphabet = "\x1b[]_G?;4ctS\\iOK=0123456789\x03\rA~";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 40);
  for (int round = 0; round < 5000; ++round) {
    std::string input;
    const int n = length(random);
    for (int i = 0; i < n; ++i) input.push_back(alphabet[pick(random)]);
    const Outcome whole = read_whole(input);
    ASSERT_EQ(put_together(whole), input) << "round " << round;
    std::vector<std::size_t> every_byte;
    for (std::size_t i = 1; i < input.size(); ++i) every_byte.push_back(i);
    const Outcome bytewise = read_in_pieces(input, every_byte);
    ASSERT_EQ(bytewise.key_bytes, whole.key_bytes) << "round " << round;
    ASSERT_EQ(bytewise.replies, whole.replies) << "round " << round;
  }
}

// Pauses anywhere in arbitrary bytes: what goes out as keys and replies is taken from the
// input in order, never more than it, and the replies read are those of the input.
TEST(TerminalReplies, PausesAnywhereDropOnlyWhatWasHeld) {
  std::mt19937 random(20091022);
  const std::string alphabet = "\x1b[]_G?;4ctS\\iOK=0123456789\x03\rA~";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 40);
  std::bernoulli_distribution pause(0.2);
  for (int round = 0; round < 5000; ++round) {
    std::string input;
    const int n = length(random);
    for (int i = 0; i < n; ++i) input.push_back(alphabet[pick(random)]);
    Reading reader;
    for (const char ch : input) {
      if (pause(random)) reader.stall();
      reader.feed(std::string_view(&ch, 1));
      ASSERT_LE(reader.key_bytes.size(), input.size()) << "round " << round;
    }
    reader.release_pending();
    std::size_t replied = 0;
    for (const TerminalReply& reply : reader.replies) {
      ASSERT_NE(input.find(reply.bytes), std::string::npos) << "round " << round;
      replied += reply.bytes.size();
    }
    ASSERT_LE(reader.key_bytes.size() + replied, input.size()) << "round " << round;
  }
}

}  // namespace
}  // namespace zant::host
