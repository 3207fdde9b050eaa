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
#include <vector>

extern char** environ;

namespace zant::host {

namespace {

using Clock = std::chrono::steady_clock;

// tmux's line is short; anything longer is not it.
constexpr std::size_t kLongestLine = 256;

// Reads the child's output until it closes the pipe or the deadline passes; false on
// the deadline.
bool read_until_closed(int fd, Clock::time_point deadline, std::string& out) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (ready <= 0) return false;
    std::array<char, 128> buffer{};
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return true;
    if (out.size() < kLongestLine) out.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<TmuxPane> ask_tmux_about_pane(const std::optional<std::string>& pane_id,
                                            int bound_ms) {
  int pipe_fds[2] = {-1, -1};
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::string format(kTmuxPaneFormat);
  std::vector<std::string> words = {"tmux", "display-message", "-p"};
  if (pane_id && !pane_id->empty()) {
    words.emplace_back("-t");
    words.push_back(*pane_id);
  }
  words.push_back(format);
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
  std::string line;
  const bool finished =
      read_until_closed(pipe_fds[0], Clock::now() + std::chrono::milliseconds(bound_ms), line);
  (void)close(pipe_fds[0]);
  if (!finished) (void)kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return read_tmux_pane(line);
}

}  // namespace zant::host
