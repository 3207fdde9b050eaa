/*
 * Answers the program's operating-system questions through Win32 calls on the process's standard
 * handles, which the methods fetch anew at each use. The members lean on the free functions below:
 * one tells a console from a redirected handle, one writes a whole text, one turns a Windows error
 * code into a device error. Once console_given_up has run, the console questions are answered from
 * the flags it stored, and output meant for the console is dropped.
 */
#include "host/windows/windows_os.hpp"

#include <algorithm>
#include <vector>

#include "host/run/x87_setup.hpp"

namespace zant::host {

namespace {

// Converts in two calls: the first, without a buffer, only measures, the second fills. Empty text
// returns early because MultiByteToWideChar fails on a length of 0. As the size is passed, no
// terminating null is counted: the two UTF-8 bytes of "é" give a length of 1.
std::wstring wide_of(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

// The reverse of wide_of, measured and filled the same way. The last two arguments have to be null
// for CP_UTF8, or the call fails.
std::string utf8_of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

OsVersion WindowsOperatingSystem::version() {
  // Report a system new enough for every program of the PC's time.
  return kHostOsVersion;
}

std::optional<std::string> WindowsOperatingSystem::environment_variable(std::string_view name) {
  return environment_value(name);
}

CalendarDate WindowsOperatingSystem::today() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return CalendarDate{local.wYear, local.wMonth, local.wDay};
}

bool WindowsOperatingSystem::standard_input_is_console() {
  if (console_gone_) return input_was_console_;
  return handle_is_console(GetStdHandle(STD_INPUT_HANDLE));
}

bool WindowsOperatingSystem::standard_output_is_console() {
  if (console_gone_) return output_was_console_;
  return handle_is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

InputByte WindowsOperatingSystem::read_standard_input_byte() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    return InputByte{InputByte::Kind::error, 0, DeviceError::general_failure};
  }
  unsigned char byte = 0;
  DWORD got = 0;
  if (ReadFile(input, &byte, 1, &got, nullptr) != 0) {
    if (got == 1) return InputByte{InputByte::Kind::byte, byte, DeviceError::general_failure};
    // A read that succeeds without a byte is the end of the input, told by the default InputByte
    // just as for a broken pipe.
    return InputByte{};
  }
  const DWORD error = GetLastError();
  // A pipe whose writer has gone is at its end.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return InputByte{};
  return InputByte{InputByte::Kind::error, 0, device_error_for_windows_error(error)};
}

std::optional<DeviceError> WindowsOperatingSystem::write_standard_output(std::string_view bytes) {
  // Only output that was the console is dropped, and reported as written; a redirected handle is
  // still written after the console has gone.
  if (console_gone_ && output_was_console_) return std::nullopt;
  if (const std::uint32_t error = write_all_to_handle(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
      error != 0) {
    return device_error_for_windows_error(error);
  }
  return std::nullopt;
}

void WindowsOperatingSystem::write_diagnostic(std::string_view bytes) {
  (void)write_all_to_handle(GetStdHandle(STD_ERROR_HANDLE), bytes);
}

bool WindowsOperatingSystem::prepare_x87_setup(bool /*emulation*/) {
  // Windows' own start-up may leave the x87 at a 53-bit precision; the set-up overrules
  // it. The emulation and the hardware are one and the same.
  return set_up_x87();
}

void WindowsOperatingSystem::pause_before_key_prompt() {
  Sleep(50);
}

void WindowsOperatingSystem::console_given_up() {
  // Both handles have to be asked while the console is still attached, so this runs before
  // FreeConsole.
  input_was_console_ = handle_is_console(GetStdHandle(STD_INPUT_HANDLE));
  output_was_console_ = handle_is_console(GetStdHandle(STD_OUTPUT_HANDLE));
  console_gone_ = true;
}

DeviceError device_error_for_windows_error(std::uint32_t error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return DeviceError::permission_denied;
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_FILE_NOT_FOUND:
      return DeviceError::unit_unknown;
    case ERROR_OUT_OF_PAPER:
      return DeviceError::out_of_paper;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_WRITE_FAULT:
      return DeviceError::write_fault;
    case ERROR_NOT_READY:
      return DeviceError::disk_not_ready;
    case ERROR_WRONG_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
      return DeviceError::unknown_media;
    case ERROR_SEM_TIMEOUT:
    case WAIT_TIMEOUT:
      return DeviceError::not_ready;
    default:
      // A closed pipe (ERROR_NO_DATA, ERROR_BROKEN_PIPE), a closed handle and the rest.
      return DeviceError::general_failure;
  }
}

bool handle_is_console(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  // NUL passes the first test and fails the second; a disk file or a pipe already fails the first.
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

std::uint32_t write_all_to_handle(HANDLE handle, std::string_view bytes) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  while (!bytes.empty()) {
    // The minimum is taken before the cast, so a large size cannot be cut off in a DWORD. 150000
    // bytes go out as 65536, 65536 and 18928 when each write is complete.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 16));
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) return GetLastError();
    // A write that succeeds with no progress would otherwise repeat forever.
    if (written == 0) return ERROR_WRITE_FAULT;
    // After a short write the next turn goes on at the first unwritten byte.
    bytes.remove_prefix(written);
  }
  return 0;
}

std::optional<std::string> environment_value(std::string_view name) {
  const std::wstring wide_name = wide_of(name);
  // Clears any ERROR_ENVVAR_NOT_FOUND left by an earlier call, which a length of 0 would otherwise
  // seem to confirm.
  SetLastError(ERROR_SUCCESS);
  DWORD length = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (length == 0) {
    // Not set, or set and empty (which the setting readers take as unset too).
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  // The measured length counts the terminating null, the second call's result does not: for the
  // value "abc" they are 4 and 3, so the view leaves the null out.
  std::vector<wchar_t> value(length);
  length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), length);
  return utf8_of(std::wstring_view(value.data(), length));
}

}  // namespace zant::host
