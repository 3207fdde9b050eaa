#include "host/posix/exit_guard.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zant::host::exit_guard {

namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::size_t kScreenExitCapacity = 64;

// The guard's state. Each `*_valid` flag is set only after its data is complete and
// cleared before the data changes, so the handler never reads a half-written record.
volatile std::sig_atomic_t g_installed = 0;
volatile std::sig_atomic_t g_settings_valid = 0;
int g_settings_fd = -1;
termios g_settings{};
volatile std::sig_atomic_t g_screen_valid = 0;
int g_screen_fd = -1;
char g_screen_exit[kScreenExitCapacity];
std::size_t g_screen_exit_size = 0;
volatile std::sig_atomic_t g_resized = 0;

void write_fully(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written <= 0) return;  // a terminal that is gone takes nothing more
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void on_fatal_signal(int signal_number) {
  const int saved_errno = errno;
  if (g_screen_valid != 0) write_fully(g_screen_fd, g_screen_exit, g_screen_exit_size);
  if (g_settings_valid != 0) (void)tcsetattr(g_settings_fd, TCSANOW, &g_settings);
  g_screen_valid = 0;
  g_settings_valid = 0;
  // The handler was installed with SA_RESETHAND, so the default action is back; the
  // raised signal is blocked until the handler returns and then ends the process.
  (void)::raise(signal_number);
  errno = saved_errno;
}

void on_resize(int /*signal_number*/) {
  g_resized = 1;
}

}  // namespace

void install() {
  if (g_installed != 0) return;
  g_installed = 1;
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
  g_screen_valid = 0;
  g_screen_fd = fd;
  g_screen_exit_size = std::min(bytes.size(), kScreenExitCapacity);
  std::memcpy(g_screen_exit, bytes.data(), g_screen_exit_size);
  g_screen_valid = 1;
}

void forget_screen_exit() {
  g_screen_valid = 0;
}

bool take_resize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

}  // namespace zant::host::exit_guard
