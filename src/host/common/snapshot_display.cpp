/*
 * Passes each shown page on to the wrapped display and keeps a copy, which is encoded as a PNG and
 * written to a path on request. The encoding is finished in memory before the file is opened, so
 * an encoder failure leaves a file already at that path untouched. Failures come back as one-line
 * texts, and an empty optional means the file was written and closed.
 */
#include "host/common/snapshot_display.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <system_error>


namespace zant::host {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void no_flush(png_structp /*png*/) {}

// libpng reports its errors by longjmp; this frame holds nothing that needs unwinding.
bool encode_into(const Raster& raster, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call returns here with a nonzero value, so one branch frees both
  // structs.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  // The raster's own layout is PNG's: one bit a pixel, the leftmost in bit 7, and 1 is
  // white in a grey image of depth 1.
  png_set_IHDR(png, info, kScreenWidthPx, kScreenHeightPx, 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    png_write_row(png, raster.row(y).data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string failure(const std::string& path, int error_number) {
  return "cannot write the snapshot " + path + ": " + std::generic_category().message(error_number);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Raster& raster) {
  std::vector<std::uint8_t> out;
  // Drops a partly encoded image, so that empty means failure to the caller.
  if (!encode_into(raster, out)) out.clear();
  return out;
}

std::optional<std::string> write_png_file(const std::string& path, const Raster& raster) {
  const std::vector<std::uint8_t> bytes = encode_png(raster);
  if (bytes.empty()) return "cannot write the snapshot " + path + ": the PNG encoder failed";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failure(path, errno);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0;
  // EIO stands in when the failing call left errno at 0, because 0 means success in the checks
  // below.
  const int write_error = written ? 0 : (errno != 0 ? errno : EIO);
  errno = 0;
  // Closes even after a failed write, to release the handle; closing can itself report a late
  // write error. The write's error is returned first, being the earlier one.
  const bool closed = std::fclose(file) == 0;
  const int close_error = closed ? 0 : (errno != 0 ? errno : EIO);
  if (write_error != 0) return failure(path, write_error);
  if (close_error != 0) return failure(path, close_error);
  return std::nullopt;
}

SnapshotDisplay::SnapshotDisplay(std::unique_ptr<VideoService> shown_on, std::string path)
    : ForwardingVideoService(std::move(shown_on)), path_(std::move(path)) {}

void SnapshotDisplay::show(const Raster& raster) {
  inner().show(raster);
  // Each page replaces the one before, so the snapshot shows the last.
  last_shown_ = raster;
}

std::optional<std::string> SnapshotDisplay::write_snapshot() const {
  if (!last_shown_) return "no graphics page was shown, so no snapshot was written to " + path_;
  return write_png_file(path_, *last_shown_);
}

}  // namespace zant::host
