/*
 * Passes calls on to the wrapped display, keeping its first answers and the latest page, and
 * writes a page as a PNG when asked. The image is encoded whole in memory before the file is
 * opened.
 */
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
  // Returning before fopen matters: "wb" empties an existing file, so a failed encoding leaves an
  // earlier snapshot as it was.
  if (bytes.empty())
    return Failure{"cannot write the snapshot " + path + ": " + png_encoder_failure()};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return failure(path, errno);
  // Cleared so that an old error is not reported for this write. If a failure sets no errno, EIO
  // takes its place, since 0 means success below.
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int write_error = written ? 0 : (errno != 0 ? errno : EIO);
  errno = 0;
  // The file is closed even after a failed write, whose error is already saved and is reported
  // first.
  const bool closed = std::fclose(file) == 0;
  const int close_error = closed ? 0 : (errno != 0 ? errno : EIO);
  if (write_error != 0) return failure(path, write_error);
  if (close_error != 0) return failure(path, close_error);
  return {};
}

SnapshotDisplay::SnapshotDisplay(VideoService& shown_on, std::string path)
    : ForwardingVideoService(shown_on), path_(std::move(path)) {}

VideoState SnapshotDisplay::video_state() {
  const VideoState state = inner().video_state();
  // Each fact has its own flag, so the three can be asked for in any order. One never asked for
  // keeps its default from DisplayFacts.
  if (!state_kept_) facts_.state = state;
  state_kept_ = true;
  return state;
}

DisplayKind SnapshotDisplay::display_kind() {
  const DisplayKind kind = inner().display_kind();
  if (!kind_kept_) facts_.kind = kind;
  kind_kept_ = true;
  return kind;
}

std::uint8_t SnapshotDisplay::equipment_byte() {
  const std::uint8_t value = inner().equipment_byte();
  if (!equipment_kept_) facts_.equipment_byte = value;
  equipment_kept_ = true;
  return value;
}

void SnapshotDisplay::show(const Raster& raster) {
  inner().show(raster);
  last_shown_ = raster;
}

Result<void> SnapshotDisplay::write_snapshot(const std::optional<Raster>& page) const {
  // Both sides are const lvalues, so this binds to one of them without copying the page.
  const std::optional<Raster>& written = page ? page : last_shown_;
  if (!written) {
    return Failure{"no graphics page was shown, so no snapshot was written to " + path_};
  }
  return write_png_file(path_, *written);
}

}  // namespace zant::host
