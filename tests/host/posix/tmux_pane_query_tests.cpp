#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "host/posix/tmux_pane_query.hpp"
#include "support/host/fake_tmux.hpp"

namespace zant::host {
namespace {

using testing::FakeTmux;

// The query runs on its own: nothing is there while tmux has not replied, the
// descriptor becomes readable when it has, and the reply is its line.
TEST_F(FakeTmux, RepliesComeWithoutWaitingForThem) {
  reply_with("sleep 0.2; echo '1 1 1 1 5 6'");
  auto query = TmuxPaneQuery::start(std::string("%1"));
  ASSERT_TRUE(query.has_value());
  EXPECT_FALSE(query->reply_if_done().done) << "tmux is still replying";
  pollfd watch{query->fd(), POLLIN, 0};
  ASSERT_EQ(poll(&watch, 1, 5000), 1);
  TmuxPaneReply reply;
  for (int i = 0; i < 500 && !reply.done; ++i) {
    reply = query->reply_if_done();
    if (!reply.done) usleep(10000);
  }
  ASSERT_TRUE(reply.done);
  ASSERT_TRUE(reply.pane.has_value());
  EXPECT_EQ(*reply.pane, (TmuxPane{true, true, 5, 6}));
}

// A tmux that fails or says something else gives no pane; one that does not reply in
// time gives none either, and is not waited for beyond the bound.
TEST_F(FakeTmux, FailuresAndSilenceGiveNoPane) {
  reply_with("exit 1");
  EXPECT_EQ(ask_tmux_about_pane(std::string("%1")), std::nullopt);
  reply_with("echo 'no server running'");
  EXPECT_EQ(ask_tmux_about_pane(std::string("%1")), std::nullopt);
  reply_with("sleep 30");
  EXPECT_EQ(ask_tmux_about_pane(std::string("%1"), 100), std::nullopt);
}

}  // namespace
}  // namespace zant::host
