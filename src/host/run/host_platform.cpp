#include "host/run/host_platform.hpp"

#include <utility>

namespace zant::host {

HostPlatform::HostPlatform(HostDevices devices, const HostOptions& options)
    : session_(std::move(devices.session)),
      back_end_(std::move(devices.back_end)),
      notes_(std::move(devices.notes)) {
  const Platform parts = back_end_->platform();
  if (ConsoleTranscript* transcript = back_end_->console_transcript()) {
    transcribing_.emplace(parts.os, *transcript);
  }
  if (options.snapshot_path) snapshot_.emplace(parts.video, *options.snapshot_path);
}

Platform HostPlatform::platform() {
  const Platform parts = back_end_->platform();
  return Platform{transcribing_ ? *transcribing_ : parts.os, snapshot_ ? *snapshot_ : parts.video,
                  parts.keyboard};
}

RunEnd HostPlatform::finish(int run_status) {
  RunEnd end{run_status, notes_};
  if (snapshot_) {
    if (const Result<void> written = snapshot_->write_snapshot(); !written.ok()) {
      end.lines.push_back(written.reason());
      if (end.exit_status == 0) end.exit_status = kExitSnapshotNotWritten;
    }
  }
  return end;
}

}  // namespace zant::host
