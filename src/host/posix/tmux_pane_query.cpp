/*
 * Runs tmux as a child process and turns the line it prints into a TmuxPane. start() spawns it
 * with its output on a pipe; reply_if_done() drains that pipe without blocking, and end of file
 * there leads to finish(), which reaps the child and has the line parsed. wait_for_reply() repeats
 * that under a deadline, sleeping in poll between tries. The object owns both the child and the
 * descriptor, and its destructor releases whatever is left.
 */
#include "host/posix/tmux_pane_query.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>
#include <vector>

#include "host/posix/deadline.hpp"

extern char** environ;

namespace zant::host {

namespace {

// tmux's line is short; anything longer is not it.
constexpr std::size_t kLongestLine = 256;

}  // namespace

std::optional<TmuxPaneQuery> TmuxPaneQuery::start(const std::optional<std::string>& pane_id) {
  int pipe_fds[2] = {-1, -1};
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made on standard output does not carry close-on-exec, so it survives into tmux while
  // the child's original pipe descriptors close.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::string format(kTmuxPaneFormat);
  std::vector<std::string> words = {"tmux", "display-message", "-p"};
  if (pane_id && !pane_id->empty()) {
    words.emplace_back("-t");
    words.push_back(*pane_id);
  }
  words.push_back(format);
  // These pointers lead into the strings of `words`, so they are taken only once that vector is
  // complete; growing it afterwards could leave them dangling.
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "tmux", &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  (void)close(pipe_fds[1]);
  if (spawned != 0) {
    (void)close(pipe_fds[0]);
    return std::nullopt;
  }
  (void)fcntl(pipe_fds[0], F_SETFL, fcntl(pipe_fds[0], F_GETFL) | O_NONBLOCK);
  return std::optional<TmuxPaneQuery>(std::in_place, child, pipe_fds[0]);
}

TmuxPaneQuery::TmuxPaneQuery(TmuxPaneQuery&& other) noexcept
    : child_(std::exchange(other.child_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      line_(std::move(other.line_)),
      finished_(other.finished_) {}

TmuxPaneQuery::~TmuxPaneQuery() {
  if (fd_ >= 0) (void)close(fd_);
  // finish() sets child_ to -1 once it has reaped the child, so a process id that the system may
  // have given out again is not killed here.
  if (child_ > 0) {
    (void)kill(child_, SIGKILL);
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

bool TmuxPaneQuery::read_available() {
  for (;;) {
    std::array<char, 128> buffer{};
    const ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;  // nothing more for now
    if (got == 0) return true;
    // Past the limit, bytes are still read but dropped, so tmux does not block on a full pipe. The
    // check comes before the append: with 255 bytes held, 128 more still go in and make 383.
    if (line_.size() < kLongestLine) line_.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

std::optional<TmuxPane> TmuxPaneQuery::finish() {
  finished_ = true;
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return read_tmux_pane(line_);
}

TmuxPaneReply TmuxPaneQuery::reply_if_done() {
  if (finished_) return TmuxPaneReply{.done = true, .pane = std::nullopt};
  if (!read_available()) return TmuxPaneReply{};
  return TmuxPaneReply{.done = true, .pane = finish()};
}

std::optional<TmuxPane> TmuxPaneQuery::wait_for_reply(int bound_ms) {
  const DeadlineClock::time_point deadline = deadline_after_ms(bound_ms);
  for (;;) {
    if (TmuxPaneReply reply = reply_if_done(); reply.done) return reply.pane;
    const int left_ms = milliseconds_until(deadline);
    if (left_ms <= 0) return std::nullopt;
    pollfd watch{fd_, POLLIN, 0};
    // An interrupted poll returns -1 and goes round again, with the time left worked out afresh.
    if (poll(&watch, 1, left_ms) == 0) return std::nullopt;
  }
}

std::optional<TmuxPane> ask_tmux_about_pane(const std::optional<std::string>& pane_id,
                                            int bound_ms) {
  std::optional<TmuxPaneQuery> query = TmuxPaneQuery::start(pane_id);
  if (!query) return std::nullopt;
  return query->wait_for_reply(bound_ms);
}

}  // namespace zant::host
