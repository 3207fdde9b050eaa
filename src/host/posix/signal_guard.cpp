#include "host/posix/signal_guard.hpp"

#include <fcntl.h>
#include <pthread.h>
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
constexpr std::size_t kDiagnosticTextCapacity = 512;
constexpr std::size_t kControlStringEndCapacity = 64;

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
volatile std::sig_atomic_t g_raw_settings_valid = 0;
termios g_raw_settings{};
KeptBytes g_screen;
char g_screen_exit[kScreenExitCapacity];
KeptBytes g_screen_return;
char g_screen_return_bytes[kScreenExitCapacity];
KeptBytes g_console;
char g_console_text[kConsoleTextCapacity];
KeptBytes g_diagnostics;
char g_diagnostic_text[kDiagnosticTextCapacity];
KeptBytes g_control_string_end;
char g_control_string_end_bytes[kControlStringEndCapacity];
// How many times the process has been stopped; the writer of a control string looks.
volatile std::sig_atomic_t g_stops = 0;
int g_resize_pipe[2] = {-1, -1};

// A control string cut by the signal is ended first, so that what follows is read as
// the terminal's sequences again.
void end_control_string() {
  if (g_control_string_end.valid == 0) return;
  (void)write_all(g_control_string_end.fd, {g_control_string_end_bytes, g_control_string_end.size});
}

void on_fatal_signal(int signal_number) {
  const int saved_errno = errno;
  end_control_string();
  if (g_screen.valid != 0) (void)write_all(g_screen.fd, {g_screen_exit, g_screen.size});
  if (g_console.valid != 0) (void)write_all(g_console.fd, {g_console_text, g_console.size});
  if (g_diagnostics.valid != 0) {
    (void)write_all(g_diagnostics.fd, {g_diagnostic_text, g_diagnostics.size});
  }
  if (g_settings_valid != 0) (void)tcsetattr(g_settings_fd, TCSANOW, &g_settings);
  g_screen.valid = 0;
  g_console.valid = 0;
  g_diagnostics.valid = 0;
  g_settings_valid = 0;
  // The handler was installed with SA_RESETHAND, so the default action is back; the
  // raised signal is blocked until the handler returns and then ends the process.
  (void)::raise(signal_number);
  errno = saved_errno;
}

// The terminal is to be shown again as a whole: a byte on the pipe, which ends a
// keyboard's wait and tells the display.
void notice_redraw() {
  const char notice = 1;
  // A full pipe already holds a notice; the byte may be dropped.
  if (g_resize_pipe[1] >= 0) (void)::write(g_resize_pipe[1], &notice, 1);
}

void on_resize(int /*signal_number*/) {
  const int saved_errno = errno;
  notice_redraw();
  errno = saved_errno;
}

void on_stop(int signal_number);

void catch_stops() {
  struct sigaction stop {};
  stop.sa_handler = on_stop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  (void)sigaction(SIGTSTP, &stop, nullptr);
}

// SIGTSTP from outside (Ctrl+Z is a key while the terminal is raw): the terminal is given
// back as at the end, the process stops by the same signal, and once continued it takes
// the terminal again, raw and on the run's screen, and has the page drawn anew.
void on_stop(int signal_number) {
  const int saved_errno = errno;
  end_control_string();
  g_control_string_end.valid = 0;
  g_stops = g_stops + 1;
  if (g_screen.valid != 0) (void)write_all(g_screen.fd, {g_screen_exit, g_screen.size});
  if (g_settings_valid != 0) (void)tcsetattr(g_settings_fd, TCSANOW, &g_settings);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  (void)sigaction(signal_number, &stop, nullptr);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, signal_number);
  (void)::raise(signal_number);
  // Blocked in its own handler: unblocked, the raised signal stops the process here.
  (void)sigprocmask(SIG_UNBLOCK, &stops, nullptr);
  // Continued.
  (void)sigprocmask(SIG_BLOCK, &stops, nullptr);
  catch_stops();
  if (g_raw_settings_valid != 0) (void)tcsetattr(g_settings_fd, TCSANOW, &g_raw_settings);
  if (g_screen_return.valid != 0) {
    (void)write_all(g_screen_return.fd, {g_screen_return_bytes, g_screen_return.size});
  }
  notice_redraw();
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
  if (pipe2(g_resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) g_resize_pipe[0] = g_resize_pipe[1] = -1;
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
  struct sigaction previous_stop {};
  if (sigaction(SIGTSTP, nullptr, &previous_stop) != 0 || previous_stop.sa_handler != SIG_IGN) {
    catch_stops();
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

void keep_raw_settings(const termios& raw) {
  g_raw_settings_valid = 0;
  g_raw_settings = raw;
  g_raw_settings_valid = 1;
}

void forget_settings() {
  g_settings_valid = 0;
  g_raw_settings_valid = 0;
}

void keep_screen_exit(int fd, std::string_view bytes) {
  keep(g_screen, g_screen_exit, kScreenExitCapacity, fd, bytes);
}

void forget_screen_exit() {
  g_screen.valid = 0;
  g_screen_return.valid = 0;
}

void keep_screen_return(int fd, std::string_view bytes) {
  keep(g_screen_return, g_screen_return_bytes, kScreenExitCapacity, fd, bytes);
}

void keep_console_text(int fd, std::string_view bytes) {
  keep(g_console, g_console_text, kConsoleTextCapacity, fd, bytes);
}

void forget_console_text() {
  g_console.valid = 0;
}

void keep_diagnostic_text(int fd, std::string_view bytes) {
  keep(g_diagnostics, g_diagnostic_text, kDiagnosticTextCapacity, fd, bytes);
}

void forget_diagnostic_text() {
  g_diagnostics.valid = 0;
}

bool write_control_string(int fd, std::string_view bytes, std::string_view end) {
  keep(g_control_string_end, g_control_string_end_bytes, kControlStringEndCapacity, fd, end);
  const std::sig_atomic_t stops = g_stops;
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  while (!bytes.empty() && g_stops == stops) {
    sigset_t before;
    (void)pthread_sigmask(SIG_BLOCK, &stop, &before);
    const ssize_t written =
        ::write(fd, bytes.data(), std::min(bytes.size(), kControlStringPieceBytes));
    const int write_errno = errno;
    // A stop that came meanwhile is taken here, between two pieces.
    (void)pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (written < 0 && write_errno != EINTR) break;
    if (written == 0) break;  // a device that takes nothing more
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  g_control_string_end.valid = 0;
  return bytes.empty();
}

int resize_notice_fd() {
  return g_resize_pipe[0];
}

bool drain_resize_notices() {
  if (g_resize_pipe[0] < 0) return false;
  bool noticed = false;
  char notices[64];
  while (::read(g_resize_pipe[0], notices, sizeof notices) > 0) noticed = true;
  return noticed;
}

}  // namespace zant::host::signal_guard
