// The operating-system services of a Linux process.
//
// Implements [x] version [x] environment [x] local date from the system clock
//            [x] standard input and output, console when a terminal, redirected else
//            [x] diagnostics on standard error [x] real-arithmetic check
// Pairs with any display back end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace zant::host {

// The standard handles that count as the console whatever they are: those of a window
// that is the console (started without a terminal, from a desktop's launcher), so that
// the texts are drawn on the page and the keys come from the keyboard service.
struct ConsoleHandles {
  bool input = false;
  bool output = false;
};

class LinuxOperatingSystem final : public OperatingSystem {
 public:
  explicit LinuxOperatingSystem(ConsoleHandles taken_as_console = {})
      : taken_as_console_(taken_as_console) {}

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

 private:
  ConsoleHandles taken_as_console_;
};

// Whether the standard input is /dev/null.
bool standard_input_is_null_device();

// The value of one of the process's environment variables, or nothing when it is not set.
std::optional<std::string> environment_value(std::string_view name);
// Sets an environment variable of the process where it is not set yet, for a library that
// reads it as it starts; with no value, removes it.
void set_environment_variable(const char* name, const char* value);
// Takes up the user's locale for characters (LC_CTYPE), as a program must itself before
// its characters go out in the user's encoding; whether that encoding is UTF-8.
bool take_up_character_locale();

// Gives every closed standard handle (0 to 2) a descriptor that refuses its use: standard
// input opened for writing only, the outputs for reading only, all on /dev/null. A
// descriptor opened later (the terminal's) then cannot take a closed handle's number and
// pass for it, and the handle's reads or writes fail as they would on a closed one.
void hold_closed_standard_handles();

// The kind of device failure an errno value stands for.
DeviceError device_error_for_errno(int error_number);

// Writes all of `bytes` to a descriptor, retrying after interruptions. Returns 0, or
// the errno of the failure, which the caller maps to the device's error. It allocates
// nothing and is async-signal-safe, so that the signal guard writes with it too.
int write_all(int fd, std::string_view bytes);

}  // namespace zant::host
