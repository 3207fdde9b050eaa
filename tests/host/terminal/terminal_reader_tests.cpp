#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <memory>
#include <string>

#include "host/terminal/terminal_reader.hpp"
#include "support/host/fake_tmux.hpp"

namespace zant::host {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// A look for keys that nothing ends returns after this long: far longer than any wait
// below takes when the reader wakes as it should.
constexpr int kLongLookMs = 20000;

// The reader on a pseudo-terminal, with a tmux of the test's own on the PATH.
class TerminalReaderTest : public testing::FakeTmux {
 protected:
  void SetUp() override {
    FakeTmux::SetUp();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    session_ = std::make_unique<TerminalSession>(slave_);
    reader_ = std::make_unique<TerminalReader>(*session_);
    ASSERT_TRUE(reader_->usable());  // raw, the signal guard with its resize notice installed
  }
  void TearDown() override {
    reader_.reset();
    session_.reset();  // closes the slave
    close(master_);
    FakeTmux::TearDown();
  }

  int master_ = -1;
  int slave_ = -1;
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalReader> reader_;
};

// A resize goes to whoever asks for it, once: the display, whether or not a look for
// keys saw it first (keys from a pipe are not read through the reader), and a look for
// keys ends at it, so that the page is drawn again at once. A wrong reader keeps the
// resize from the display, or sleeps through it.
TEST_F(TerminalReaderTest, ResizesGoToWhoeverAsks) {
  EXPECT_FALSE(reader_->take_resize());
  ASSERT_EQ(std::raise(SIGWINCH), 0);
  EXPECT_TRUE(reader_->take_resize()) << "without a look for keys";
  EXPECT_FALSE(reader_->take_resize()) << "a second time";

  ASSERT_EQ(std::raise(SIGWINCH), 0);
  std::deque<Keystroke> keys;
  const Clock::time_point started = Clock::now();
  EXPECT_TRUE(reader_->read_keys(kLongLookMs, keys));
  EXPECT_LT(Clock::now() - started, seconds(5)) << "the look slept through the resize";
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(reader_->take_resize()) << "after the look that saw it";
  EXPECT_FALSE(reader_->take_resize());
}

// tmux is asked on its own while the page waits for a key: the look for keys ends when
// tmux has replied, and the reply goes to whoever asked for it. A wrong reader leaves the
// page as cells until the next key.
TEST_F(TerminalReaderTest, ALookForKeysEndsWhenTmuxReplies) {
  reply_with("sleep 0.2; echo '1 1 1 1 5 6'");
  ASSERT_TRUE(reader_->ask_tmux_about_pane(std::string("%1")));
  TmuxPaneReply reply = reader_->tmux_pane_reply();
  EXPECT_FALSE(reply.done) << "tmux is still replying";
  std::deque<Keystroke> keys;
  for (int look = 0; look < 10 && !reply.done; ++look) {
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(reader_->read_keys(kLongLookMs, keys));
    ASSERT_LT(Clock::now() - started, seconds(5)) << "the look slept through tmux's reply";
    reply = reader_->tmux_pane_reply();
  }
  ASSERT_TRUE(reply.done);
  ASSERT_TRUE(reply.pane.has_value());
  EXPECT_EQ(*reply.pane, (TmuxPane{true, true, 5, 6}));
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace zant::host
