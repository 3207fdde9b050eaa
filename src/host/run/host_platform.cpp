#include "host/run/host_platform.hpp"

#include <utility>

namespace zant::host {

HostPlatform::HostPlatform(HostDevices devices, const HostOptions& options)
    : os_(std::move(devices.os)),
      video_(std::move(devices.video)),
      keyboard_(std::move(devices.keyboard)),
      notes_(std::move(devices.notes)) {
  console_ = os_.get();
  if (devices.console_replay) {
    replaying_ = std::make_unique<ReplayingConsole>(*os_, std::move(devices.console_replay));
    console_ = replaying_.get();
  }
  if (options.snapshot_path) {
    auto wrapped = std::make_unique<SnapshotDisplay>(std::move(video_), *options.snapshot_path);
    snapshot_ = wrapped.get();
    video_ = std::move(wrapped);
  }
}

HostPlatform::~HostPlatform() {
  keyboard_.reset();
  video_.reset();
}

RunEnd HostPlatform::finish(int run_status) {
  RunEnd end{run_status, notes_};
  if (snapshot_ != nullptr) {
    if (auto complaint = snapshot_->write_snapshot()) {
      end.lines.push_back(std::move(*complaint));
      if (end.exit_status == 0) end.exit_status = kExitSnapshotNotWritten;
    }
  }
  return end;
}

}  // namespace zant::host
