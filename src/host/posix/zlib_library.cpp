/*
 * Fills the PNG writer's table by symbol name from a library opened at run time; the caller gets
 * either the table or the reason there is none.
 */
#include "host/posix/zlib_library.hpp"

#include "host/posix/shared_library.hpp"

namespace zant::host {

ZlibAccess open_zlib(const std::string& soname) {
  const Result<ZlibFunctions> opened = open_functions<ZlibFunctions>(
      soname, "zlib", [](const SharedLibrary& library, ZlibFunctions& table, std::string& missing) {
        library.look_up(table.crc32, "crc32", missing);
        // deflateInit2 is a macro in zlib.h; the library exports this underscored function.
        library.look_up(table.deflate_init2, "deflateInit2_", missing);
        library.look_up(table.deflate_bound, "deflateBound", missing);
        library.look_up(table.deflate, "deflate", missing);
        library.look_up(table.deflate_end, "deflateEnd", missing);
      });
  if (!opened.ok()) return ZlibAccess{std::nullopt, opened.reason()};
  return ZlibAccess{opened.value(), {}};
}

}  // namespace zant::host
