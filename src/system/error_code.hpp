// The numbered run-time errors and their messages.
#pragma once

#include <cstdint>
#include <string_view>

namespace zant {

// The 16-bit code of the ending run; 0 for an ordinary end.
enum class ErrorCode : std::uint16_t {
  none = 0,
  illegal_function_call = 5,
  overflow = 6,
  out_of_memory = 7,
  division_by_zero = 11,
  type_mismatch = 13,
  out_of_string_space = 14,
  string_formula_too_complex = 16,
  device_timeout = 24,
  device_fault = 25,
  out_of_paper = 27,
  device_io_error = 57,
  device_unavailable = 68,
  permission_denied = 70,
  disk_not_ready = 71,
  disk_media_error = 72,
  unprintable_error = 255,
  string_space_corrupt = 0x9000,
  out_of_stack_space = 0x9007,
  requires_dos_2_10 = 0x9800,
  start_up_out_of_memory = 0x9802,
};

// The message of a code; "Unprintable error" for any number without a text.
std::string_view error_message(ErrorCode code);

// Start-up errors (9800h to 99FFh) are reported without the location part.
constexpr bool has_location_part(ErrorCode code) {
  return static_cast<std::uint16_t>(code) < 0x9800;
}

}  // namespace zant
