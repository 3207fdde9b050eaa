/*
 * Feeds PNG bytes from memory to libpng and collects the unpacked rows. The header is read first
 * because the row size and the buffer depend on it. A libpng error, including the one read_from
 * raises when the bytes run out, jumps back into decode_png and becomes a false result.
 */
#include "support/host/png_decoding.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace zant::host::testing {

namespace {

struct ReadCursor {
  const std::vector<std::uint8_t>* bytes;
  std::size_t offset;
};

void read_from(png_structp png, png_bytep out, png_size_t size) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when enough bytes are left.
  if (cursor->offset + size > cursor->bytes->size()) png_error(png, "truncated");
  std::copy_n(cursor->bytes->data() + cursor->offset, size, out);
  cursor->offset += size;
}

}  // namespace

bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedPng& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Returns 0 when first called and nonzero when libpng jumps back, so it must stand before the
  // first read. After a failure `out` may be partly filled.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  ReadCursor cursor{&bytes, 0};
  png_set_read_fn(png, &cursor, read_from);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  png_get_IHDR(png, info, &width, &height, &out.bit_depth, &out.colour_type, nullptr, nullptr,
               nullptr);
  out.width = width;
  out.height = height;
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  out.rows.assign(row_bytes * height, 0);
  for (std::size_t y = 0; y < height; ++y)
    png_read_row(png, out.rows.data() + y * row_bytes, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // At 640 pixels of one bit a row takes 80 bytes, so 200 rows fill the raster's 16,000 bytes.
  if (width == kScreenWidthPx && height == kScreenHeightPx && out.bit_depth == 1) {
    std::copy(out.rows.begin(), out.rows.end(), out.raster.bytes().begin());
  }
  return true;
}

}  // namespace zant::host::testing
