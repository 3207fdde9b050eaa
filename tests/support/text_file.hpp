// The whole of a text file, read with the C library: the tests' data and the module's
// sources are read this way because the WebAssembly build's C++ library has no file
// streams.
#pragma once

#include <optional>
#include <string>

namespace zant::testing {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> read_text_file(const std::string& path);

}  // namespace zant::testing
