// zlib opened by its file name, for a build whose program is not linked with it: the
// table of functions the PNG writer calls, taken from the library.
//
// Implements [x] opening zlib, looking up its functions [ ] when (zlib_at_first_use.cpp)
#pragma once

#include <string>

#include "host/page/zlib_functions.hpp"

namespace zant::host {

// The functions of the library of that file name ("libz.so.1"), or why it is no zlib that
// can be had: "zlib cannot be opened: libz.so.1: cannot open shared object file: ...".
ZlibAccess open_zlib(const std::string& soname);

}  // namespace zant::host
