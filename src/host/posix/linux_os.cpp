/*
 * Serves a run's environment, date, standard handles and x87 setup through POSIX calls. Output
 * goes through write_all, which hands back a plain errno; device_error_for_errno turns that, and a
 * failed read's errno, into the DeviceError the caller sees. Diagnostics take the same path but
 * drop the result. hold_closed_standard_handles has to run before anything else opens a
 * descriptor, since a new one takes the lowest free number.
 */
#include "host/posix/linux_os.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <thread>

#include "host/run/x87_setup.hpp"

namespace zant::host {

OsVersion LinuxOperatingSystem::version() {
  // Report a system new enough for every program of the PC's time.
  return kHostOsVersion;
}

std::optional<std::string> LinuxOperatingSystem::environment_variable(std::string_view name) {
  return environment_value(name);
}

std::optional<std::string> environment_value(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy. A
  // variable set to nothing gives an empty string, not nullopt.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void set_environment_variable(const char* name, const char* value) {
  if (value == nullptr) {
    (void)unsetenv(name);
  } else {
    (void)setenv(name, value, 0);
  }
}

bool take_up_character_locale() {
  (void)std::setlocale(LC_CTYPE, "");
  // The codeset is that of the locale just taken up; if setlocale failed, the earlier locale stays
  // and is the one asked.
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

CalendarDate LinuxOperatingSystem::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return CalendarDate{1970, 1, 1};
  // tm counts years from 1900 and months from 0: 124 and 1 give 2024 and 2.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool LinuxOperatingSystem::standard_input_is_console() {
  return taken_as_console_.input || isatty(STDIN_FILENO) == 1;
}

bool standard_input_is_null_device() {
  struct stat input {};
  struct stat null_device {};
  // st_rdev identifies the device itself, so another node for it matches whatever its path; it
  // means something only for device files, hence the S_ISCHR test.
  return fstat(STDIN_FILENO, &input) == 0 && stat("/dev/null", &null_device) == 0 &&
         S_ISCHR(input.st_mode) && input.st_rdev == null_device.st_rdev;
}

bool LinuxOperatingSystem::standard_output_is_console() {
  return taken_as_console_.output || isatty(STDOUT_FILENO) == 1;
}

InputByte LinuxOperatingSystem::read_standard_input_byte() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return InputByte{InputByte::Kind::byte, byte, DeviceError::general_failure};
    // Zero bytes read is the end of input, reported as a default InputByte.
    if (got == 0) return InputByte{};
    if (errno == EINTR) continue;
    return InputByte{InputByte::Kind::error, 0, device_error_for_errno(errno)};
  }
}

std::optional<DeviceError> LinuxOperatingSystem::write_standard_output(std::string_view bytes) {
  if (const int error = write_all(STDOUT_FILENO, bytes); error != 0) {
    return device_error_for_errno(error);
  }
  return std::nullopt;
}

void LinuxOperatingSystem::write_diagnostic(std::string_view bytes) {
  (void)write_all(STDERR_FILENO, bytes);
}

bool LinuxOperatingSystem::prepare_x87_setup(bool /*emulation*/) {
  // The emulation and the hardware are one and the same here.
  return set_up_x87();
}

void LinuxOperatingSystem::pause_before_key_prompt() {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void hold_closed_standard_handles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Lower handles are already held, so open normally returns fd itself, which must then stay
    // open; dup2 covers another number.
    const int opened = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
      (void)dup2(opened, fd);
      (void)close(opened);
    }
  }
}

DeviceError device_error_for_errno(int error_number) {
  switch (error_number) {
    case EIO:
      return DeviceError::general_failure;
    case EACCES:
    case EPERM:
    case EROFS:
      return DeviceError::permission_denied;
    case ENXIO:
    case ENODEV:
      return DeviceError::unit_unknown;
    case ETIMEDOUT:
    case EAGAIN:
      return DeviceError::not_ready;
    case ENOSPC:
      return DeviceError::write_fault;
    default:
      return DeviceError::general_failure;
  }
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // a device that takes nothing more
    // A write may take only part: of 10 bytes with 4 taken, the next pass sends the last 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace zant::host
