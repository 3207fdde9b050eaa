#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "host/terminal/terminal_description.hpp"

namespace zant::host {
namespace {

struct TextCase {
  std::string text;
  std::string expected;
  const char* what;
};

// The database's padding is for the terminal to wait, never text to show. A wrong
// reading writes "$<5>" before every row, or takes away a "$" or "<" that is text.
TEST(TerminalDescription, PaddingIsTakenOut) {
  const TextCase cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J", "vt100's clear"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH", "vt100's cup"},
      {"$<2>\x1b[1m", "\x1b[1m", "at the start"},
      {"\x1b[A$<2.5*/>x", "\x1b[Ax", "a fraction, proportional and mandatory"},
      {"a$<1>b$<20*>c", "abc", "twice"},
      {"$<>", "$<>", "no digits: text"},
      {"$<5", "$<5", "unclosed: text"},
      {"$<5x>", "$<5x>", "not a delay: text"},
      {"$$<3>", "$", "a dollar before padding"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(without_padding(c.text), c.expected) << c.what;
}

// A value from outside acts on no terminal when shown, and its characters stay whole. A
// wrong note sets the terminal's title or moves its cursor, or breaks a character whose
// UTF-8 holds a byte of the 8-bit controls' range, showing half of it and an escape.
TEST(TerminalDescription, TextFromOutsideIsShownWithItsControlsVisible) {
  const TextCase cases[] = {
      {"xterm-kitty", "xterm-kitty", "a plain type"},
      {"x\x1b]0;PWNED\a", "x^[]0;PWNED^G", "a title set by OSC 0"},
      {"\x7f\t\r\n", "^?^I^M^J", "DEL and the layout controls"},
      {"a\xc2\x9b"
       "2J",
       "a\\x9b2J", "an 8-bit CSI in UTF-8"},
      {"a\x9b"
       "2J",
       "a\\x9b2J", "an 8-bit CSI alone"},
      {"caf\xc3\xa9", "caf\xc3\xa9", "UTF-8 text stays"},
      {"\xc3\x82\xe2\x80\xa6", "\xc3\x82\xe2\x80\xa6",
       "\"\xc3\x82\xe2\x80\xa6\": bytes 0x82 and 0x80 inside"},
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b",
       "a no-break space"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "a character of four bytes, 0x9f and 0x80 inside"},
      {"a\x85"
       "b",
       "a\\x85"
       "b",
       "a lone byte of the 8-bit controls' range"},
      {"\xe2\x80"
       "x",
       "\xe2\\x80"
       "x",
       "a character cut short: its control-range byte escaped"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(visible_text(c.text), c.expected) << c.what;
}

class TerminalDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(slave_);
    close(master_);
  }
  int master_ = -1;
  int slave_ = -1;
};

// vt100 and vt102 pad their strings; none of what zant writes carries the padding. A
// wrong description prints "$<5>" at every row and "$<50>" on the user's screen.
TEST_F(TerminalDescriptionTest, PaddedTerminalsWriteNoPadding) {
  for (const char* type : {"vt100", "vt102"}) {
    const auto loaded = TerminalDescription::load(std::string(type), slave_);
    if (!loaded.ok()) GTEST_SKIP() << "skipped: no " << type << " in the terminal database";
    const TerminalDescription& d = loaded.value();
    EXPECT_FALSE(d.fallback_from().has_value()) << type;
    const std::string written[] = {d.enter_alternate_screen(),
                                   d.leave_alternate_screen(),
                                   d.clear(),
                                   d.hide_cursor(),
                                   d.show_cursor(),
                                   d.enter_line_drawing(),
                                   d.leave_line_drawing(),
                                   d.enable_line_drawing(),
                                   d.move_to(4, 9)};
    for (const std::string& bytes : written) {
      EXPECT_EQ(bytes.find("$<"), std::string::npos)
          << type << ": " << ::testing::PrintToString(bytes);
    }
    EXPECT_EQ(d.move_to(4, 9), "\x1b[5;10H") << type;
  }
}

// An unknown type is drawn as an xterm, and the note says so with the type made
// visible.
TEST_F(TerminalDescriptionTest, TheNoteShowsAnUnknownTypeVisibly) {
  const auto loaded = TerminalDescription::load(std::string("x\x1b]0;PWNED\a"), slave_);
  ASSERT_TRUE(loaded.ok());
  const auto note = loaded.value().fallback_note();
  ASSERT_TRUE(note.has_value());
  EXPECT_NE(note->find("'x^[]0;PWNED^G'"), std::string::npos) << *note;
  for (const char ch : *note) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << *note;
  const auto known = TerminalDescription::load(std::string("xterm"), slave_);
  ASSERT_TRUE(known.ok());
  EXPECT_FALSE(known.value().fallback_note().has_value());
}

// A printing terminal is in the database but cannot draw: the library refuses it, and a
// stand-in draws the page. What the library loaded of it is let go (the leak checker of
// the sanitized build says so).
TEST_F(TerminalDescriptionTest, ARefusedTypeIsDrawnAsAStandIn) {
  const auto loaded = TerminalDescription::load(std::string("lpr"), slave_);
  ASSERT_TRUE(loaded.ok()) << loaded.reason();
  if (!loaded.value().fallback_from()) GTEST_SKIP() << "skipped: no lpr in the terminal database";
  EXPECT_EQ(loaded.value().fallback_from(), std::optional<std::string>("lpr"));
  EXPECT_EQ(loaded.value().move_to(0, 0), "\x1b[1;1H");
}

}  // namespace
}  // namespace zant::host
