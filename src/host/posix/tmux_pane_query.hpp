// Asks the tmux that the program runs in about the program's pane: whether
// allow-passthrough lets images through to the outer terminal, whether the outer
// terminal's replies reach the pane, and where the pane is.
//
// It runs `tmux display-message -p -t $TMUX_PANE <format>`, found on the PATH, with
// /dev/null as its input, its errors dropped and its output read through a pipe. Started,
// the query runs on its own while the program goes on (the page is shown as cells
// meanwhile); its descriptor becomes readable when tmux has replied.
//
// Implements [x] the query to tmux [ ] reading its line (read_tmux_pane)
// Pairs with the terminal display's graphics.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "host/vt/tmux.hpp"

namespace zant::host {

inline constexpr int kTmuxQueryBoundMs = 1000;

// What a running query has come to.
struct TmuxPaneReply {
  bool done = false;             // tmux has ended
  std::optional<TmuxPane> pane;  // what it said of the pane, when it said that
};

class TmuxPaneQuery {
 public:
  // Nothing when tmux cannot be run.
  static std::optional<TmuxPaneQuery> start(const std::optional<std::string>& pane_id);

  TmuxPaneQuery(pid_t child, int fd) : child_(child), fd_(fd) {}
  // A query still running is given up: tmux is stopped and waited for.
  ~TmuxPaneQuery();
  TmuxPaneQuery(TmuxPaneQuery&& other) noexcept;
  TmuxPaneQuery(const TmuxPaneQuery&) = delete;
  TmuxPaneQuery& operator=(const TmuxPaneQuery&) = delete;
  TmuxPaneQuery& operator=(TmuxPaneQuery&&) = delete;

  // Readable once tmux has said something or ended.
  int fd() const { return fd_; }
  // The reply, read without waiting: not done while tmux is still replying; done,
  // without a pane, when it failed or said something else.
  TmuxPaneReply reply_if_done();
  // The reply, waiting for it up to `bound_ms`; nothing when none came in time.
  std::optional<TmuxPane> wait_for_reply(int bound_ms = kTmuxQueryBoundMs);

 private:
  // Reads what tmux has written so far; true once it has closed its end.
  bool read_available();
  std::optional<TmuxPane> finish();

  pid_t child_;
  int fd_;
  std::string line_;
  bool finished_ = false;
};

// Starts the query and waits for its reply: nothing when tmux cannot be run, does
// not reply in time or says something else.
std::optional<TmuxPane> ask_tmux_about_pane(const std::optional<std::string>& pane_id,
                                            int bound_ms = kTmuxQueryBoundMs);

}  // namespace zant::host
