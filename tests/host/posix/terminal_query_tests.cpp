#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/posix/terminal_keyboard.hpp"
#include "host/posix/terminal_query.hpp"
#include "host/vt/graphics_query.hpp"

namespace zant::host {
namespace {

using std::chrono::milliseconds;

// How long the question may wait here; the real bound is longer.
constexpr int kBoundMs = 200;
// How long one look for a key may wait, so that a look with nothing typed ends.
constexpr int kLookMs = 20;

const std::string kXtermAnswer = "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string kKittyAnswer = "\x1b_Gi=2009;OK\x1b\\\x1b[4;684;999t\x1b[?62;c";

// A pseudo-terminal: the test is the terminal on the master side, answering and typing;
// the question and the keyboard share a session on the other side.
class TerminalQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    session_ = std::make_shared<TerminalSession>(slave_);
    keyboard_ = std::make_unique<TerminalKeyboard>(session_, kLookMs);
  }
  void TearDown() override {
    if (terminal_.joinable()) terminal_.join();
    keyboard_.reset();
    session_.reset();  // closes the slave
    close(master_);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The terminal's side: once the question has come, each piece after its pause.
  void answer_in_pieces(std::vector<std::pair<int, std::string>> pieces) {
    terminal_ = std::thread([this, pieces = std::move(pieces)] {
      pollfd watch{master_, POLLIN, 0};
      (void)poll(&watch, 1, 5000);
      char question[512];
      (void)read(master_, question, sizeof question);
      for (const auto& [pause_ms, bytes] : pieces) {
        std::this_thread::sleep_for(milliseconds(pause_ms));
        (void)write(master_, bytes.data(), bytes.size());
      }
    });
  }
  QueryOutcome ask() { return query_terminal(*session_, graphics_query(), kBoundMs); }
  // The keys the keyboard delivers until it has been quiet for a few looks.
  std::vector<Keystroke> keys() {
    std::vector<Keystroke> found;
    for (int quiet = 0; quiet < 10;) {
      if (keyboard_->keystroke_waiting() == KeyAvailability::waiting) {
        found.push_back(keyboard_->take_keystroke());
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return found;
  }

  int master_ = -1;
  int slave_ = -1;
  std::shared_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::thread terminal_;
};

const Keystroke kA{'a', 0x1E};
const Keystroke kQ{'q', 0x10};
const Keystroke kZ{'z', 0x2C};
const Keystroke kUp{224, 0x48};
const Keystroke kEsc{27, 0x01};

// Keys typed before and while the terminal answers, its answers cut into pieces that
// come apart: every answer is read, no answer byte becomes a key and the keys come out
// in the order typed. A wrong question takes kitty's answer for Alt+_ and letters, or
// drops the keys read with the answers.
TEST_F(TerminalQueryTest, AnswersAreReadAndTheKeysTypedMeanwhileKept) {
  type("a");
  answer_in_pieces(
      {{0, "\x1b_Gi=2009;O"}, {20, "K\x1b\\\x1b[A\x1b[4;6"}, {20, "84;999tq\x1b[?6"}, {20, "2;c"}});
  const QueryOutcome outcome = ask();
  EXPECT_TRUE(outcome.over);
  ASSERT_TRUE(outcome.answers.kitty_graphics.has_value());
  EXPECT_TRUE(outcome.answers.kitty_graphics->ok);
  EXPECT_EQ(outcome.answers.text_area, (PixelSize{999, 684}));
  EXPECT_EQ(choose_pixel_protocol(GraphicsChoice::automatic, outcome.answers),
            PixelProtocol::kitty);
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kA, kUp, kQ}));
}

// The question reads nothing past DA1's answer, so that what follows is read by the
// keyboard only as far as its next key, as ever. A wrong question reads it all and the
// keys are lost or come out of order.
TEST_F(TerminalQueryTest, NothingAfterTheLastAnswerIsRead) {
  type(kXtermAnswer + "zq");
  const QueryOutcome outcome = ask();
  EXPECT_TRUE(outcome.over);
  EXPECT_TRUE(outcome.answers.sixel());
  EXPECT_EQ(outcome.answers.sixel_area, (PixelSize{1000, 1000}));
  EXPECT_FALSE(session_->has_kept_key_bytes());
  EXPECT_EQ(keyboard_->wait_keystroke(), kZ);
  char left[8];
  EXPECT_EQ(read(slave_, left, sizeof left), 1);  // the q is still in the terminal
  EXPECT_EQ(left[0], 'q');
}

// A terminal that answers nothing: the question ends at its bound, and the keys typed
// meanwhile are keys; an Esc typed among them is the Esc key once the terminal has
// been silent after the question too.
TEST_F(TerminalQueryTest, WithoutAnAnswerTheQuestionEndsAtItsBound) {
  type("a\x1b");
  const auto started = std::chrono::steady_clock::now();
  const QueryOutcome outcome = ask();
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(outcome.over);
  EXPECT_FALSE(outcome.answers.sixel());
  EXPECT_EQ(choose_pixel_protocol(GraphicsChoice::automatic, outcome.answers), std::nullopt);
  EXPECT_GE(waited, milliseconds(kBoundMs));
  EXPECT_LT(waited, milliseconds(kBoundMs + 5000));
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kA, kEsc}));
  type("q");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kQ}));
}

// Answers that come after the bound (a slow link) are passed over by the keyboard
// until DA1's has come; a key among them is still a key, and after DA1's answer bytes
// that look like an answer are keys again. A wrong keyboard types the late answer.
TEST_F(TerminalQueryTest, LateAnswersNeverBecomeKeys) {
  answer_in_pieces({{kBoundMs + 100, "\x1b_Gi=2009;OK\x1b\\a\x1b[?62;c"}});
  const QueryOutcome outcome = ask();
  EXPECT_FALSE(outcome.over);
  terminal_.join();
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kA}));
  EXPECT_EQ(session_->late_answers(), nullptr);
  type("\x1b[A");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kUp}));
}

// The prompt's flush drops the keys kept from the question with the rest of the
// type-ahead.
TEST_F(TerminalQueryTest, FlushDropsTheKeptKeys) {
  type("aq" + kKittyAnswer);
  EXPECT_TRUE(ask().over);
  EXPECT_TRUE(session_->has_kept_key_bytes());
  keyboard_->flush();
  type("z");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kZ}));
}

}  // namespace
}  // namespace zant::host
