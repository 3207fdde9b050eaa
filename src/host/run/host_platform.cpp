/*
 * Stacks wrappers around the back end's operating system and display, hands the outermost ones to
 * the run, and at its end gathers the notes and writes the snapshot. The constructor settles which
 * wrappers exist, and the other methods choose by what it set.
 */
#include "host/run/host_platform.hpp"

#include <memory>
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
  if (options.snapshot_path) {
    snapshot_ = std::make_unique<SnapshotDisplay>(parts.video, *options.snapshot_path);
    // The recorder goes around the transcript wrapper where there is one, so calls made through
    // the recorder still pass through the transcript.
    recording_.emplace(transcribing_ ? *transcribing_ : parts.os);
  }
}

Platform HostPlatform::platform() {
  const Platform parts = back_end_->platform();
  OperatingSystem& os = recording_      ? *recording_
                        : transcribing_ ? static_cast<OperatingSystem&>(*transcribing_)
                                        : parts.os;
  return Platform{os, snapshot_ ? *snapshot_ : parts.video, parts.keyboard};
}

RunEnd HostPlatform::finish(int run_status, const RunAgain& run_again) {
  RunEnd end{run_status, notes_};
  for (std::string& note : back_end_->notes_after_run()) end.lines.push_back(std::move(note));
  if (snapshot_) write_snapshot(end, run_again);
  return end;
}

void HostPlatform::write_snapshot(RunEnd& end, const RunAgain& run_again) {
  std::optional<Raster> console_page;
  // recording_ is set whenever snapshot_ is, and finish has tested snapshot_, so it can be
  // dereferenced here.
  if (run_again && recording_->output_was_redirected()) {
    OperatingSystem& os = transcribing_ ? *transcribing_ : back_end_->platform().os;
    ConsoleView view(os, recording_->dates(), snapshot_->facts());
    Platform platform = view.platform();
    run_again(platform);
    console_page = view.last_shown();
  }
  if (const Result<void> written = snapshot_->write_snapshot(console_page); !written.ok()) {
    end.lines.push_back(written.reason());
    if (end.exit_status == 0) end.exit_status = kExitSnapshotNotWritten;
  }
}

}  // namespace zant::host
