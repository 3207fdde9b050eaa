// zlib opened the first time a run makes a PNG (ZANT_ZLIB_SONAME, "libz.so.1"): the PNG
// writer's table in a build whose program is not linked with zlib.
#include "host/page/zlib_functions.hpp"
#include "host/posix/zlib_library.hpp"

namespace zant::host {

const ZlibAccess& zlib_functions() {
  static const ZlibAccess access = open_zlib(ZANT_ZLIB_SONAME);
  return access;
}

}  // namespace zant::host
