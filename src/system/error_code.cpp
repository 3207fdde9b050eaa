/*
 * Maps an error code to its fixed message through a single switch. Each result is a view of a
 * string literal, so it stays valid for the whole run and needs no release.
 */
#include "system/error_code.hpp"

namespace zant {

std::string_view error_message(ErrorCode code) {
  switch (code) {
    case ErrorCode::illegal_function_call:
      return "Illegal function call";
    case ErrorCode::overflow:
      return "Overflow";
    case ErrorCode::out_of_memory:
      return "Out of memory";
    case ErrorCode::division_by_zero:
      return "Division by zero";
    case ErrorCode::type_mismatch:
      return "Type mismatch";
    case ErrorCode::out_of_string_space:
      return "Out of string space";
    case ErrorCode::string_formula_too_complex:
      return "String formula too complex";
    case ErrorCode::device_timeout:
      return "Device timeout";
    case ErrorCode::device_fault:
      return "Device fault";
    case ErrorCode::out_of_paper:
      return "Out of paper";
    case ErrorCode::device_io_error:
      return "Device I/O error";
    case ErrorCode::device_unavailable:
      return "Device unavailable";
    case ErrorCode::permission_denied:
      return "Permission denied";
    case ErrorCode::disk_not_ready:
      return "Disk not ready";
    case ErrorCode::disk_media_error:
      return "Disk-media error";
    case ErrorCode::string_space_corrupt:
      return "String space corrupt";
    case ErrorCode::out_of_stack_space:
      return "Out of stack space";
    case ErrorCode::requires_dos_2_10:
      return "Requires DOS 2.10 or later";
    case ErrorCode::start_up_out_of_memory:
      // Same text as code 7, so the message alone does not tell the two apart.
      return "Out of memory";
    // Listed by name instead of under a default label, so a compiler that checks enum switches can
    // point out a new code without a case.
    case ErrorCode::none:
    case ErrorCode::unprintable_error:
      break;
  }
  // Also reached by a number with no enumerator, such as 99 cast to ErrorCode.
  return "Unprintable error";
}

}  // namespace zant
