#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "host/posix/tmux_pane_query.hpp"
#include "support/host/fake_tmux.hpp"

namespace zant::host {
namespace {

using testing::FakeTmux;

// The question runs on its own: nothing is there while tmux has not answered, the
// descriptor becomes readable when it has, and the answer is its line.
TEST_F(FakeTmux, AnswersComeWithoutWaitingForThem) {
  answer_with("sleep 0.2; echo '1 1 1 1 5 6'");
  auto query = TmuxPaneQuery::start(std::string("%1"));
  ASSERT_TRUE(query.has_value());
  EXPECT_FALSE(query->answer_if_done().done) << "tmux is still answering";
  pollfd watch{query->fd(), POLLIN, 0};
  ASSERT_EQ(poll(&watch, 1, 5000), 1);
  TmuxPaneAnswer answer;
  for (int i = 0; i < 500 && !answer.done; ++i) {
    answer = query->answer_if_done();
    if (!answer.done) usleep(10000);
  }
  ASSERT_TRUE(answer.done);
  ASSERT_TRUE(answer.pane.has_value());
  EXPECT_EQ(*answer.pane, (TmuxPane{true, true, 5, 6}));
}

// A tmux that fails or says something else gives no pane; one that does not answer in
// time gives none either, and is not waited for beyond the bound.
TEST_F(FakeTmux, FailuresAndSilenceGiveNoPane) {
  answer_with("exit 1");
  EXPECT_EQ(ask_tmux_about_pane(std::string("%1")), std::nullopt);
  answer_with("echo 'no server running'");
  EXPECT_EQ(ask_tmux_about_pane(std::string("%1")), std::nullopt);
  answer_with("sleep 30");
  EXPECT_EQ(ask_tmux_about_pane(std::string("%1"), 100), std::nullopt);
}

}  // namespace
}  // namespace zant::host
