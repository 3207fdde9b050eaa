#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/terminal/terminal_keyboard.hpp"
#include "support/host/pty_keyboard_test.hpp"

namespace zant::host {
namespace {

// A pseudo-terminal: the test types on the master side, the keyboard reads the other.
class TerminalKeyboardTest : public testing::PtyKeyboardTest {
 protected:
  // Polls as the program does, a bounded number of times.
  std::optional<Keystroke> next_key(int polls = 400) {
    for (int i = 0; i < polls; ++i) {
      if (keyboard_->keystroke_waiting() == KeyAvailability::waiting) {
        return keyboard_->take_keystroke();
      }
    }
    return std::nullopt;
  }
};

// Raw while in use: Ctrl+C arrives as the key 3 instead of raising SIGINT, nothing is
// echoed; the settings are the old ones again once the keyboard is gone.
TEST_F(TerminalKeyboardTest, TakesTheTerminalRawAndGivesItBack) {
  EXPECT_EQ(keyboard_->keystroke_waiting(), KeyAvailability::none);
  termios during{};
  ASSERT_EQ(tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag & (ISIG | ICANON | ECHO), 0u);
  type("\x03");
  EXPECT_EQ(next_key(), (Keystroke{3, 0x2E}));

  const int slave_copy = dup(slave_);
  keyboard_.reset();
  reader_.reset();
  session_.reset();  // the session, which outlives its keyboard, gives the terminal back
  termios after{};
  ASSERT_EQ(tcgetattr(slave_copy, &after), 0);
  close(slave_copy);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
}

// A whole sequence is one key; an ESC with nothing after it becomes Esc once the
// terminal has been silent, and the key behind it still comes.
TEST_F(TerminalKeyboardTest, SequencesAreKeysAndALoneEscWaitsForSilence) {
  type("\x1b[1;5C");
  EXPECT_EQ(next_key(), (Keystroke{224, 0x74}));
  type("\x1b");
  EXPECT_EQ(keyboard_->keystroke_waiting(), KeyAvailability::none);  // not yet: may go on
  EXPECT_EQ(next_key(), (Keystroke{27, 0x01}));
  type("q");
  EXPECT_EQ(next_key(), (Keystroke{'q', 0x10}));
}

// Flushing drops what was typed ahead; wait_keystroke then waits for the next key.
TEST_F(TerminalKeyboardTest, FlushDropsTypeAhead) {
  type("abc");
  EXPECT_EQ(next_key(), (Keystroke{'a', 0x1E}));
  keyboard_->flush();
  type("z");
  EXPECT_EQ(keyboard_->wait_keystroke(), (Keystroke{'z', 0x2C}));
}

// A terminal that hangs up closes the keyboard, so the program's wait ends.
TEST_F(TerminalKeyboardTest, AHungUpTerminalClosesTheKeyboard) {
  EXPECT_EQ(keyboard_->keystroke_waiting(), KeyAvailability::none);
  close(master_);
  master_ = open("/dev/null", O_RDONLY);
  KeyAvailability availability = KeyAvailability::none;
  for (int i = 0; i < 100 && availability == KeyAvailability::none; ++i) {
    availability = keyboard_->keystroke_waiting();
  }
  EXPECT_EQ(availability, KeyAvailability::closed);
  EXPECT_EQ(keyboard_->wait_keystroke(), std::nullopt);
}

// Without a terminal at all the keyboard is closed from the start.
TEST(TerminalKeyboardWithoutTerminal, IsClosed) {
  TerminalKeyboard keyboard(nullptr);
  EXPECT_EQ(keyboard.keystroke_waiting(), KeyAvailability::closed);
  EXPECT_EQ(keyboard.wait_keystroke(), std::nullopt);
}

}  // namespace
}  // namespace zant::host
