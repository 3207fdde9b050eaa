// What every fuzz target shares: a failed property is reported with its reason and the
// process aborts, so that libFuzzer keeps the input as a crash and the test fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zant::fuzz {

[[noreturn]] inline void property_failed(const std::string& what) {
  std::fprintf(stderr, "property failed: %s\n", what.c_str());
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) property_failed(what);
}

}  // namespace zant::fuzz
