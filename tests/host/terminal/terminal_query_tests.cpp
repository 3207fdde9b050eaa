#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/terminal_keyboard.hpp"
#include "host/terminal/terminal_query.hpp"
#include "host/vt/graphics_query.hpp"
#include "support/host/pty_keyboard_test.hpp"
#include "support/host/terminal_reply_samples.hpp"

namespace zant::host {
namespace {

using std::chrono::milliseconds;

// How long the query may wait here; the real bound is longer.
constexpr int kBoundMs = 200;

const Keystroke kA{'a', 0x1E};
const Keystroke kQ{'q', 0x10};
const Keystroke kZ{'z', 0x2C};
const Keystroke kUp{224, 0x48};
const Keystroke kEsc{27, 0x01};

// Whether a program may type into its controlling terminal (TIOCSTI): Linux may forbid it
// to all but the administrator.
bool may_type_into_terminal() {
  std::ifstream setting("/proc/sys/dev/tty/legacy_tiocsti");
  int allowed = 1;
  if (setting >> allowed && allowed == 0) return geteuid() == 0;
  return true;
}

// A pseudo-terminal: the test is the terminal on the master side, replying and typing;
// the query and the keyboard share a session on the other side.
class TerminalQueryTest : public testing::PtyKeyboardTest {
 protected:
  void TearDown() override {
    if (terminal_.joinable()) terminal_.join();
    PtyKeyboardTest::TearDown();
  }
  void fresh_terminal() override {
    PtyKeyboardTest::fresh_terminal();
    asked_.clear();
  }
  // The terminal's side: once the query has come, each piece after its pause.
  void reply_in_pieces(std::vector<std::pair<int, std::string>> pieces) {
    terminal_ = std::thread([this, pieces = std::move(pieces)] {
      pollfd watch{master_, POLLIN, 0};
      (void)poll(&watch, 1, 5000);
      char query[512];
      (void)read(master_, query, sizeof query);
      for (const auto& [pause_ms, bytes] : pieces) {
        std::this_thread::sleep_for(milliseconds(pause_ms));
        (void)write(master_, bytes.data(), bytes.size());
      }
    });
  }
  QueryOutcome ask() { return reader_->query(graphics_query(), kBoundMs); }
  // A run in a child of its own session, the terminal its controlling one (so that what
  // it gives back is the terminal's): the query, over or not as `over` says, then the key
  // 'a', then the terminal given back.
  ::testing::AssertionResult run_in_own_session(bool over) {
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child";
    if (child == 0) {
      const bool own_terminal = setsid() >= 0 && ioctl(slave_, TIOCSCTTY, 0) == 0;
      const bool was_over = ask().over;
      const std::optional<Keystroke> key = keyboard_->wait_keystroke();
      keyboard_.reset();
      reader_.reset();
      session_.reset();  // gives the terminal back
      _exit(own_terminal && was_over == over && key == kA ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return ::testing::AssertionFailure() << "the run in the child failed";
    }
    return ::testing::AssertionSuccess();
  }
  // The terminal's side of the whole graphics query: each time a DA1 has been asked,
  // the next of `replies` goes back; what was asked is kept in asked_.
  void reply_to_each_query(std::vector<std::string> replies) {
    terminal_ = std::thread([this, replies = std::move(replies)] {
      std::size_t replied = 0;
      std::size_t queries = 0;
      pollfd watch{master_, POLLIN, 0};
      while (poll(&watch, 1, 3 * kBoundMs) > 0) {
        char bytes[512];
        const ssize_t got = read(master_, bytes, sizeof bytes);
        if (got <= 0) break;
        asked_.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t at = asked_.find("\x1b[c"); at != std::string::npos;
             at = asked_.find("\x1b[c", at + 1)) {
          ++queries;
        }
        for (; replied < std::min(queries, replies.size()); ++replied) {
          (void)write(master_, replies[replied].data(), replies[replied].size());
        }
        queries = 0;
      }
    });
  }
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

  std::thread terminal_;
  std::string asked_;  // by the graphics query, as the terminal read it
};

// Keys typed before and while the terminal replies, its replies cut into pieces that
// come apart: every reply is read, no reply byte becomes a key and the keys come out
// in the order typed. A wrong query takes kitty's reply for Alt+_ and letters, or
// drops the keys read with the replies.
TEST_F(TerminalQueryTest, RepliesAreReadAndTheKeysTypedMeanwhileKept) {
  type("a");
  reply_in_pieces(
      {{0, "\x1b_Gi=2009;O"}, {20, "K\x1b\\\x1b[A\x1b[4;6"}, {20, "84;999tq\x1b[?6"}, {20, "2;c"}});
  const QueryOutcome outcome = ask();
  EXPECT_TRUE(outcome.over);
  ASSERT_TRUE(outcome.replies.kitty_graphics.has_value());
  EXPECT_TRUE(outcome.replies.kitty_graphics->ok);
  EXPECT_EQ(outcome.replies.text_area, (PixelSize{999, 684}));
  EXPECT_EQ(choose_pixel_protocol(GraphicsChoice::automatic, outcome.replies),
            PixelProtocol::kitty);
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kA, kUp, kQ}));
}

// The query reads nothing past DA1's reply, so that what follows is read by the
// keyboard only as far as its next key, as ever. A wrong query reads it all and the
// keys are lost or come out of order.
TEST_F(TerminalQueryTest, NothingAfterTheLastReplyIsRead) {
  type(testing::kXtermVt340 + "zq");
  const QueryOutcome outcome = ask();
  EXPECT_TRUE(outcome.over);
  EXPECT_TRUE(outcome.replies.sixel());
  EXPECT_EQ(outcome.replies.sixel_area, (PixelSize{1000, 1000}));
  EXPECT_FALSE(reader_->has_kept_keys());
  EXPECT_EQ(keyboard_->wait_keystroke(), kZ);
  char left[8];
  EXPECT_EQ(read(slave_, left, sizeof left), 1);  // the q is still in the terminal
  EXPECT_EQ(left[0], 'q');
}

// A terminal that never replies: the query ends at its bound, and the keys typed
// meanwhile are keys; an Esc typed among them is the Esc key once the terminal has
// been silent after the query too.
TEST_F(TerminalQueryTest, WithoutAReplyTheQueryEndsAtItsBound) {
  type("a\x1b");
  const auto started = std::chrono::steady_clock::now();
  const QueryOutcome outcome = ask();
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(outcome.over);
  EXPECT_FALSE(outcome.replies.sixel());
  EXPECT_EQ(choose_pixel_protocol(GraphicsChoice::automatic, outcome.replies), std::nullopt);
  EXPECT_GE(waited, milliseconds(kBoundMs));
  EXPECT_LT(waited, milliseconds(kBoundMs + 5000));
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kA, kEsc}));
  type("q");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kQ}));
}

// A terminal that never replies is still waited for past the bound (its reply may come
// late), and a key typed then, a sequence that the terminal sends at once after a pause
// (Ctrl+Up, which the page drops), is that key: nothing of it is taken for a reply cut
// short. A wrong keyboard marks the reply's start as paused in when the bytes come
// quickly rather than after a pause, drops "ESC [" and types "1;5A", whose 1 ends the page.
TEST_F(TerminalQueryTest, AKeyTypedWhileAnUnansweredQueryIsAwaitedIsThatKey) {
  const QueryOutcome outcome = ask();
  EXPECT_FALSE(outcome.over);
  EXPECT_TRUE(reader_->expects_replies());
  std::this_thread::sleep_for(milliseconds(2 * kEscapeTimeoutMs));
  type("\x1b[1;5A");
  const Keystroke ctrl_up = *pc_keystroke(PcKey::up, PcModifiers{.ctrl = true});
  EXPECT_EQ(keys(), (std::vector<Keystroke>{ctrl_up}));
  type("\x1b[1;5Aq");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{ctrl_up, kQ}));
}

// Replies that come after the bound (a slow link) are passed over by the keyboard
// until DA1's has come; a key among them is still a key, and after DA1's reply bytes
// that look like a reply are keys again. A wrong keyboard types the late reply.
TEST_F(TerminalQueryTest, LateRepliesNeverBecomeKeys) {
  reply_in_pieces({{kBoundMs + 100, "\x1b_Gi=2009;OK\x1b\\a\x1b[?62;c"}});
  const QueryOutcome outcome = ask();
  EXPECT_FALSE(outcome.over);
  terminal_.join();
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kA}));
  EXPECT_FALSE(reader_->expects_replies());
  type("\x1b[A");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kUp}));
}

struct SplitCase {
  std::string first;   // sent after the query
  int first_pause_ms;  // from the query, more or less than the bound
  std::string rest;
  int rest_pause_ms;  // between the two pieces, longer than any key's silence
};

// A late reply that comes in two pieces far apart, cut anywhere past its ESC and its
// second byte: neither piece becomes keys, and a key after it is a key. A wrong keyboard
// takes the first piece for keys once the terminal has been silent for the Esc key's
// time, and then the rest as letters, so that the page ends.
TEST_F(TerminalQueryTest, LateRepliesSplitInTwoNeverBecomeKeys) {
  const std::string da1 = "\x1b[?63;1;2;4;6c";
  const std::string background = "\x1b]11;rgb:0000/0000/0000\x1b\\";
  const SplitCase cases[] = {
      {da1.substr(0, 2), kBoundMs + 50, da1.substr(2), 150},
      {da1.substr(0, 3), kBoundMs / 5, da1.substr(3), kBoundMs + 100},
      {da1.substr(0, 6), kBoundMs - 10, da1.substr(6), 300},
      {da1.substr(0, da1.size() - 1), kBoundMs + 100, da1.substr(da1.size() - 1), 150},
      {background.substr(0, 4), kBoundMs + 20, background.substr(4) + da1, 200},
      {background.substr(0, 12), kBoundMs + 20, background.substr(12) + da1, 400},
      {background.substr(0, background.size() - 1), kBoundMs + 20, "\\" + da1, 150},
      {background + da1.substr(0, 4), kBoundMs + 100, da1.substr(4), 600},
  };
  for (const SplitCase& c : cases) {
    fresh_terminal();
    reply_in_pieces({{c.first_pause_ms, c.first}, {c.rest_pause_ms, c.rest}});
    const QueryOutcome outcome = ask();
    EXPECT_FALSE(outcome.over);
    // The keyboard looks for keys until the whole reply has come, and a while after.
    std::vector<Keystroke> found;
    const auto give_up = std::chrono::steady_clock::now() + milliseconds(5000);
    while (reader_->expects_replies() && std::chrono::steady_clock::now() < give_up) {
      const std::vector<Keystroke> more = keys();
      found.insert(found.end(), more.begin(), more.end());
    }
    terminal_.join();
    const std::vector<Keystroke> after = keys();
    found.insert(found.end(), after.begin(), after.end());
    EXPECT_EQ(found, std::vector<Keystroke>{}) << ::testing::PrintToString(c.first);
    type("a");
    EXPECT_EQ(keys(), (std::vector<Keystroke>{kA})) << ::testing::PrintToString(c.first);
  }
}

struct RoundsCase {
  std::vector<std::string> replies;  // to each query in turn
  bool asks_sixel_area;
  std::optional<PixelSize> sixel_area;
  std::optional<PixelProtocol> protocol;
  const char* what;
};

// Each terminal is asked only what it can reply to: XTSMGRAPHICS goes out after DA1, only
// to a terminal that lists sixel, and the whole query keeps its bound. A wrong
// query asks kitty XTSMGRAPHICS (kitty logs an error on every run), or forgets the
// sixel area it asked for.
TEST_F(TerminalQueryTest, AsksEachTerminalOnlyWhatItCanReplyTo) {
  const RoundsCase cases[] = {
      {{"\x1b[?63;1;2;4;6;9;15;16;22;28c", "\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6c"},
       true,
       PixelSize{1000, 1000},
       PixelProtocol::sixel,
       "xterm -ti vt340"},
      {{testing::kKitty}, false, std::nullopt, PixelProtocol::kitty, "kitty"},
      {{"\x1b[?1;2c"}, false, std::nullopt, std::nullopt, "tmux"},
      {{"\x1b[?63;1;2;4;6c"},
       true,
       std::nullopt,
       PixelProtocol::sixel,
       "a sixel terminal that does not reply to the second query"},
  };
  for (const RoundsCase& c : cases) {
    fresh_terminal();
    reply_to_each_query(c.replies);
    const auto started = std::chrono::steady_clock::now();
    const QueryOutcome outcome = ask_graphics_query(*reader_, false, kBoundMs);
    const auto waited = std::chrono::steady_clock::now() - started;
    terminal_.join();
    EXPECT_EQ(outcome.over, c.replies.size() == (c.asks_sixel_area ? 2u : 1u)) << c.what;
    EXPECT_LT(waited, milliseconds(kBoundMs + 1000)) << c.what;
    EXPECT_EQ(asked_.find("\x1b[?2;4;0S") != std::string::npos, c.asks_sixel_area) << c.what;
    if (c.asks_sixel_area) {
      EXPECT_EQ(asked_, graphics_query() + "\x1b[?2;4;0S\x1b[c") << c.what;
    } else {
      EXPECT_EQ(asked_, graphics_query()) << c.what;
    }
    EXPECT_EQ(outcome.replies.sixel_area, c.sixel_area) << c.what;
    EXPECT_EQ(choose_pixel_protocol(GraphicsChoice::automatic, outcome.replies), c.protocol)
        << c.what;
    EXPECT_FALSE(reader_->has_kept_keys()) << c.what;
  }
}

// Where the terminal may be asked its largest sixel image at once, one query asks
// everything: xterm replies to it in one round trip, and no second query follows, whether
// or not the terminal lists sixel or says its area. A wrong query asks again after DA1,
// a round trip more for every sixel terminal.
TEST_F(TerminalQueryTest, AskedAtOnceOneRoundTripTakesEveryReply) {
  const RoundsCase cases[] = {
      {{testing::kXtermVt340},
       true,
       PixelSize{1000, 1000},
       PixelProtocol::sixel,
       "xterm -ti vt340"},
      {{testing::kMlterm}, true, std::nullopt, PixelProtocol::sixel, "mlterm, no area granted"},
      {{testing::kXtermVt420}, true, std::nullopt, std::nullopt, "xterm as a VT420"},
      {{"\x1b[?63;1;2;4;6c"},
       true,
       std::nullopt,
       PixelProtocol::sixel,
       "a sixel terminal that does not reply to XTSMGRAPHICS"},
  };
  for (const RoundsCase& c : cases) {
    fresh_terminal();
    reply_to_each_query(c.replies);
    const QueryOutcome outcome = ask_graphics_query(*reader_, false, kBoundMs, true);
    terminal_.join();
    EXPECT_TRUE(outcome.over) << c.what;
    EXPECT_EQ(asked_, graphics_query(true)) << c.what;
    EXPECT_EQ(outcome.replies.sixel_area, c.sixel_area) << c.what;
    EXPECT_EQ(choose_pixel_protocol(GraphicsChoice::automatic, outcome.replies), c.protocol)
        << c.what;
    EXPECT_FALSE(reader_->has_kept_keys()) << c.what;
  }
}

// Keys typed while the query is out: the first ends the page, the rest go back to the
// terminal when the run gives it back, ahead of the keys typed after the reply, for the
// shell to read in the order typed. The terminal must be the controlling one of the
// process that gives them back, so the run is a child of its own session. A wrong session
// keeps the rest to itself, and they are gone with it.
TEST_F(TerminalQueryTest, KeysTypedDuringTheQueryStayForTheShell) {
  if (!may_type_into_terminal()) {
    GTEST_SKIP() << "this system lets no program type into its terminal (dev.tty.legacy_tiocsti)";
  }
  type("ab" + testing::kXtermVt340 + "c");
  ASSERT_TRUE(run_in_own_session(/*over=*/true));
  termios settings{};
  ASSERT_EQ(tcgetattr(slave_, &settings), 0);
  EXPECT_NE(settings.c_lflag & ICANON, 0u) << "the terminal's settings are not given back";
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &settings), 0);
  char left[16];
  const ssize_t got = read(slave_, left, sizeof left);
  EXPECT_EQ(std::string(left, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), "bc");
}

// More typed while the query is out than the terminal's input can take back (6000 bytes
// pasted, lines of 60, where it holds 4095): the query takes the first key and leaves the
// rest unread, so that the shell reads every byte the run did not take, in order. (The
// system keeps what is typed beyond 4095 bytes while the input is raw, or holds whole
// lines; a longer line it cuts itself.) The paste is all in the terminal's input when the
// query reads: one that comes in while the query takes keys one at a time may find some
// of them taken, and those are lost (see the developers' notes). A wrong query reads it
// all, and typing it back loses whatever does not fit.
TEST_F(TerminalQueryTest, MoreTypedDuringTheQueryThanFitsBackStaysUnread) {
  std::string typed;
  for (int i = 0; i < 6000; ++i)
    typed.push_back(i % 60 == 59 ? '\n' : static_cast<char>('a' + i % 26));
  type(typed);
  ASSERT_TRUE(run_in_own_session(/*over=*/false));
  termios settings{};
  ASSERT_EQ(tcgetattr(slave_, &settings), 0);
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &settings), 0);
  std::string left;
  pollfd watch{slave_, POLLIN, 0};
  while (left.size() + 1 < typed.size() && poll(&watch, 1, 2000) > 0) {
    char bytes[4096];
    const ssize_t got = read(slave_, bytes, sizeof bytes);
    if (got <= 0) break;
    left.append(bytes, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(left.size(), typed.size() - 1);
  EXPECT_TRUE(left == typed.substr(1)) << "the bytes left are not those typed after the first";
}

// The prompt's flush drops the keys kept from the query with the rest of the
// type-ahead.
TEST_F(TerminalQueryTest, FlushDropsTheKeptKeys) {
  type("aq" + testing::kKitty);
  EXPECT_TRUE(ask().over);
  EXPECT_TRUE(reader_->has_kept_keys());
  keyboard_->flush();
  type("z");
  EXPECT_EQ(keys(), (std::vector<Keystroke>{kZ}));
}

}  // namespace
}  // namespace zant::host
