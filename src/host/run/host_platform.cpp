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

std::vector<std::string> HostPlatform::finish() {
  std::vector<std::string> complaints = notes_;
  if (snapshot_ != nullptr) {
    if (const Result<void> written = snapshot_->write_snapshot(); !written.ok()) {
      complaints.push_back(written.reason());
    }
  }
  return complaints;
}

}  // namespace zant::host
