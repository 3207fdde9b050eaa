// The operating-system services of a Windows process.
//
// The standard handles are read and written as they are, in binary: the texts the
// program writes already end their lines with CR LF, so nothing is translated. A
// handle is the console when it is a character device that takes console modes (NUL
// is a character device too, and is redirected). Failures of the handles are Windows
// error codes, taken as the device errors that the same failure gives on Linux.
//
// Implements [x] version [x] environment [x] local date (GetLocalTime)
//            [x] standard input and output, console or redirected [x] diagnostics on
//            standard error [x] real arithmetic (the x87's 64-bit significand)
// Pairs with any display back end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zant::host {

class WindowsOperatingSystem final : public OperatingSystem {
 public:
  OsVersion version() override;
  std::optional<std::string> environment_variable(std::string_view name) override;
  CalendarDate today() override;
  bool standard_input_is_console() override;
  bool standard_output_is_console() override;
  InputByte read_standard_input_byte() override;
  std::optional<DeviceError> write_standard_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view bytes) override;
  bool prepare_x87_setup(bool emulation) override;
  void pause_before_key_prompt() override;

  // Called just before the console is given up (the window is shown instead of the
  // console made for zant alone): the standard handles that were the console still
  // count as the console, and what the program writes to it is dropped unseen.
  void console_given_up();

 private:
  bool console_gone_ = false;
  bool input_was_console_ = false;
  bool output_was_console_ = false;
};

// The kind of device failure a Windows error code (GetLastError) stands for.
DeviceError device_error_for_windows_error(std::uint32_t error);

// Whether a handle is a console (input or screen buffer).
bool handle_is_console(HANDLE handle);

// Writes all of `bytes` to a handle. Returns 0, or the Windows error code of the
// failure.
std::uint32_t write_all_to_handle(HANDLE handle, std::string_view bytes);

// The value of an environment variable in UTF-8, or nothing when it is not set.
std::optional<std::string> environment_value(std::string_view name);

}  // namespace zant::host
