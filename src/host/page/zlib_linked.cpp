// The zlib the program is linked with.
#include "host/page/zlib_functions.hpp"

namespace zant::host {

const ZlibAccess& zlib_functions() {
  static const ZlibAccess access{
      ZlibFunctions{&::crc32, &::deflateInit2_, &::deflateBound, &::deflate, &::deflateEnd}, {}};
  return access;
}

}  // namespace zant::host
