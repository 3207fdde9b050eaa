// zlib's functions that the PNG writer calls, as one table: the linked library's
// (zlib_linked.cpp), or, in a build that opens zlib at its first use, those of the
// library opened the first time a run makes a PNG (host/posix/zlib_at_first_use.cpp),
// so that a run that makes none never loads it. The program links one of the two.
//
// Process-wide: the table is made once, at the first call, and never changes.
//
// Implements [x] the functions png_writer.cpp calls [ ] compressing (there)
#pragma once

#include <zlib.h>

#include <optional>
#include <string>

namespace zant::host {

struct ZlibFunctions {
  decltype(&::crc32) crc32;
  decltype(&::deflateInit2_) deflate_init2;
  decltype(&::deflateBound) deflate_bound;
  decltype(&::deflate) deflate;
  decltype(&::deflateEnd) deflate_end;
};

// The table, or none and why not in a few words ("zlib cannot be opened: libz.so.1:
// cannot open shared object file: ...").
struct ZlibAccess {
  std::optional<ZlibFunctions> functions;
  std::string why_not;
};

const ZlibAccess& zlib_functions();

}  // namespace zant::host
