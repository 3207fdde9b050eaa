/*
 * Stacks the wrappers around the opened devices, the snapshot inside the console replay, and takes
 * the devices down in a fixed order.
 */
#include "host/common/host_platform.hpp"

#include <utility>

namespace zant::host {

HostPlatform::HostPlatform(HostDevices devices, const HostOptions& options)
    : os_(std::move(devices.os)),
      console_(std::make_unique<ReplayingConsole>(*os_)),
      video_(std::move(devices.video)),
      keyboard_(std::move(devices.keyboard)) {
  if (options.snapshot_path) {
    auto wrapped = std::make_unique<SnapshotDisplay>(std::move(video_), *options.snapshot_path);
    // Stays valid after the moves: they pass on ownership of the object, not its place in memory.
    snapshot_ = wrapped.get();
    video_ = std::move(wrapped);
  }
  if (devices.hides_console) {
    video_ = std::make_unique<ReplayingDisplay>(std::move(video_), *console_);
  }
}

HostPlatform::~HostPlatform() {
  // The display may hold a reference to *console_, so both resets run while console_ still exists.
  keyboard_.reset();
  video_.reset();
}

std::vector<std::string> HostPlatform::finish() {
  std::vector<std::string> complaints;
  if (snapshot_ != nullptr) {
    if (auto complaint = snapshot_->write_snapshot()) complaints.push_back(std::move(*complaint));
  }
  return complaints;
}

}  // namespace zant::host
