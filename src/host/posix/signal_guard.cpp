#include "host/posix/signal_guard.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/posix/linux_os.hpp"

namespace zant::host::signal_guard {

namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::size_t kScreenExitCapacity = 256;
constexpr std::size_t kConsoleTextCapacity = 2048;

// A byte string the handler may write, with the descriptor it goes to.
struct KeptBytes {
  volatile std::sig_atomic_t valid = 0;
  int fd = -1;
  std::size_t size = 0;
};

// The guard's state. Each `valid` flag is set only after its data is complete and
// cleared before the data changes, so the handler never reads a half-written record.
volatile std::sig_atomic_t g_installed = 0;
volatile std::sig_atomic_t g_settings_valid = 0;
int g_settings_fd = -1;
termios g_settings{};
KeptBytes g_screen;
char g_screen_exit[kScreenExitCapacity];
KeptBytes g_console;
char g_console_text[kConsoleTextCapacity];
volatile std::sig_atomic_t g_resized = 0;
int g_resize_pipe[2] = {-1, -1};

void on_fatal_signal(int signal_number) {
  const int saved_errno = errno;
  if (g_screen.valid != 0) (void)write_all(g_screen.fd, {g_screen_exit, g_screen.size});
  if (g_console.valid != 0) (void)write_all(g_console.fd, {g_console_text, g_console.size});
  if (g_settings_valid != 0) (void)tcsetattr(g_settings_fd, TCSANOW, &g_settings);
  g_screen.valid = 0;
  g_console.valid = 0;
  g_settings_valid = 0;
  // The handler was installed with SA_RESETHAND, so the default action is back; the
  // raised signal is blocked until the handler returns and then ends the process.
  (void)::raise(signal_number);
  errno = saved_errno;
}

void on_resize(int /*signal_number*/) {
  const int saved_errno = errno;
  g_resized = 1;
  const char notice = 1;
  // A full pipe already holds a notice; the byte may be dropped.
  if (g_resize_pipe[1] >= 0) (void)::write(g_resize_pipe[1], &notice, 1);
  errno = saved_errno;
}

void keep(KeptBytes& kept, char* buffer, std::size_t capacity, int fd, std::string_view bytes) {
  kept.valid = 0;
  kept.fd = fd;
  kept.size = std::min(bytes.size(), capacity);
  std::memcpy(buffer, bytes.data(), kept.size);
  kept.valid = 1;
}

void open_resize_pipe() {
  if (pipe(g_resize_pipe) != 0) {
    g_resize_pipe[0] = g_resize_pipe[1] = -1;
    return;
  }
  for (const int fd : g_resize_pipe) {
    (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

}  // namespace

void install() {
  if (g_installed != 0) return;
  g_installed = 1;
  open_resize_pipe();
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  for (const int s : kFatalSignals) sigaddset(&fatal.sa_mask, s);
  fatal.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int s : kFatalSignals) {
    struct sigaction previous {};
    // A signal the parent set to be ignored (nohup, a shell's background job) stays so.
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    (void)sigaction(s, &fatal, nullptr);
  }
  struct sigaction resize {};
  resize.sa_handler = on_resize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  (void)sigaction(SIGWINCH, &resize, nullptr);
}

void keep_settings(int fd, const termios& original) {
  g_settings_valid = 0;
  g_settings_fd = fd;
  g_settings = original;
  g_settings_valid = 1;
}

void forget_settings() {
  g_settings_valid = 0;
}

void keep_screen_exit(int fd, std::string_view bytes) {
  keep(g_screen, g_screen_exit, kScreenExitCapacity, fd, bytes);
}

void forget_screen_exit() {
  g_screen.valid = 0;
}

void keep_console_text(int fd, std::string_view bytes) {
  keep(g_console, g_console_text, kConsoleTextCapacity, fd, bytes);
}

void forget_console_text() {
  g_console.valid = 0;
}

bool take_resize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

int resize_notice_fd() {
  return g_resize_pipe[0];
}

void drain_resize_notices() {
  if (g_resize_pipe[0] < 0) return;
  char notices[64];
  while (::read(g_resize_pipe[0], notices, sizeof notices) > 0) {
  }
}

}  // namespace zant::host::signal_guard
