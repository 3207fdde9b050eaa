// Finds calls in the module's own source, so that tests can check that a report names
// the call that failed.
#pragma once

#include <string>

#include "system/call_site.hpp"

namespace zant::testing {

// Where a call stands in the module's source.
struct SourcePlace {
  std::uint16_t segment = 0;
  std::uint32_t line = 0;
};

// The segment of a module file and the number of its first line containing `needle`.
SourcePlace place_in_source(const std::string& module_file, const std::string& needle);

// Whether a call site lies on that line of that file (the column within the line is the
// compiler's to count).
bool site_is_at(CallSite site, SourcePlace place);

// SSSS:OOOO as a report prints it.
std::string address_text(CallSite site);

}  // namespace zant::testing
