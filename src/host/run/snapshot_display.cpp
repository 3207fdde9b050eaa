#include "host/run/snapshot_display.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "host/page/png_writer.hpp"

namespace zant::host {

namespace {

Failure failure(const std::string& path, int error_number) {
  return Failure{"cannot write the snapshot " + path + ": " +
                 std::generic_category().message(error_number)};
}

}  // namespace

Result<void> write_png_file(const std::string& path, const Raster& raster) {
  const std::vector<std::uint8_t> bytes = encode_png(raster);
  if (bytes.empty())
    return Failure{"cannot write the snapshot " + path + ": the PNG encoder failed"};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failure(path, errno);
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int write_error = written ? 0 : (errno != 0 ? errno : EIO);
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int close_error = closed ? 0 : (errno != 0 ? errno : EIO);
  if (write_error != 0) return failure(path, write_error);
  if (close_error != 0) return failure(path, close_error);
  return {};
}

SnapshotDisplay::SnapshotDisplay(VideoService& shown_on, std::string path)
    : ForwardingVideoService(shown_on), path_(std::move(path)) {}

void SnapshotDisplay::show(const Raster& raster) {
  inner().show(raster);
  last_shown_ = raster;
}

Result<void> SnapshotDisplay::write_snapshot() const {
  if (!last_shown_) {
    return Failure{"no graphics page was shown, so no snapshot was written to " + path_};
  }
  return write_png_file(path_, *last_shown_);
}

}  // namespace zant::host
