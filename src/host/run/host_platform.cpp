/*
 * Wraps a run's devices as its options ask, the operating system for the replay and the display
 * for the snapshot, then turns the run's status into its final one.
 */
#include "host/run/host_platform.hpp"

#include <utility>

namespace zant::host {

HostPlatform::HostPlatform(HostDevices devices, const HostOptions& options)
    : session_(std::move(devices.session)),
      replay_(std::move(devices.console_replay)),
      os_(std::move(devices.os)),
      video_(std::move(devices.video)),
      keyboard_(std::move(devices.keyboard)),
      notes_(std::move(devices.notes)) {
  // Points at the plain system unless a replay puts its wrapper in front; os_ stays the owner of
  // the wrapped one.
  run_os_ = os_.get();
  if (replay_) {
    replaying_ = std::make_unique<ReplayingConsole>(*os_, *replay_);
    run_os_ = replaying_.get();
  }
  if (options.snapshot_path) {
    auto wrapped = std::make_unique<SnapshotDisplay>(std::move(video_), *options.snapshot_path);
    // Taken before the move, and still good after it: moving the unique_ptr leaves the display
    // where it is.
    snapshot_ = wrapped.get();
    video_ = std::move(wrapped);
  }
}

RunEnd HostPlatform::finish(int run_status) {
  RunEnd end{run_status, notes_};
  if (snapshot_ != nullptr) {
    if (const Result<void> written = snapshot_->write_snapshot(); !written.ok()) {
      end.lines.push_back(written.reason());
      if (end.exit_status == 0) end.exit_status = kExitSnapshotNotWritten;
    }
  }
  return end;
}

}  // namespace zant::host
