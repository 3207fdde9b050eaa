// Call sites: where in the module a failing operation was called.
//
// Every operation the module calls is handed the place of that call. A report shows
// it as SSSS:OOOO in capital hexadecimal: the segment is the number of the module's
// source file (kModuleFiles, counted from 1; 0 for code outside the module, such as
// tests), and the offset is line x 128 + column of the call in that file. The numbers
// come from the source at compile time, so the same source gives the same numbers in
// every run, and no two calls share one.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

namespace zant {

struct CallSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend constexpr bool operator==(const CallSite&, const CallSite&) = default;
};

// The module's source files; a file's segment is its place here, counted from 1.
// New files go at the end, so that the numbers of the others stay as they are.
inline constexpr std::string_view kModuleFiles[] = {
    "calendar/calendar_main.cpp",
    "calendar/day_cells.cpp",
    "calendar/frame_grid.cpp",
    "calendar/key_wait.cpp",
};

inline constexpr std::uint32_t kCallSiteColumns = 128;

consteval std::uint16_t module_segment(std::string_view file) {
  std::uint16_t number = 1;
  for (std::string_view name : kModuleFiles) {
    if (file.ends_with(name)) return number;
    ++number;
  }
  return 0;
}

consteval CallSite call_site_of(std::string_view file, std::uint32_t line, std::uint32_t column) {
  if (column >= kCallSiteColumns || line * kCallSiteColumns + column > 0xFFFF) {
    throw "call site does not fit in 16 bits: keep module files short and narrow";
  }
  return CallSite{module_segment(file),
                  static_cast<std::uint16_t>(line * kCallSiteColumns + column)};
}

// Where a compiler's column of `here()` stands: GCC counts it at the parenthesis, Clang
// at the start of `here`. The address is taken at the parenthesis in every build, so
// that the same source reports the same numbers whatever compiled it.
#if defined(__clang__)
inline constexpr std::uint32_t kColumnToParenthesis = 4;  // the length of "here"
#else
inline constexpr std::uint32_t kColumnToParenthesis = 0;
#endif

// The call site of the expression in which it stands, spelled `here()`.
consteval CallSite here(std::source_location where = std::source_location::current()) {
  return call_site_of(where.file_name(), where.line(), where.column() + kColumnToParenthesis);
}

}  // namespace zant
