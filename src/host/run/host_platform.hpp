// The platform of one run of the program, assembled from the devices a host opened:
// its operating system, one display and the keyboard that goes with it, with the
// snapshot that the options ask for, and the console transcript where the run's screen
// hides the console's text.
//
// Implements [x] Platform of a run (wrapping) [ ] devices (each host opens its own)
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/run/console_transcript.hpp"
#include "host/run/console_view.hpp"
#include "host/run/options.hpp"
#include "host/run/snapshot_display.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// What the devices of a run share and must outlive them: the controlling terminal's or
// the console's session, which gives the terminal's modes back when it goes.
class HostSession {
 public:
  HostSession() = default;
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;
  virtual ~HostSession() = default;
};

// One back end of a run: the one owner of its operating system, display and keyboard
// and of what they are made of, each part held by value where it can be, declared in
// the reverse of the order in which they are given back (each back end is a class of
// its own: the terminal's, the window's, the console's, ...).
class HostBackEnd {
 public:
  HostBackEnd() = default;
  HostBackEnd(const HostBackEnd&) = delete;
  HostBackEnd& operator=(const HostBackEnd&) = delete;
  virtual ~HostBackEnd() = default;

  // Its operating system, display and keyboard.
  virtual Platform platform() = 0;
  // Where its screen hides the console's text (a terminal's alternate screen): what the
  // run writes to the console meanwhile, to be written again after it.
  virtual ConsoleTranscript* console_transcript() { return nullptr; }
  // Lines to tell the user after the run about what it showed (a page cut off by a
  // terminal too narrow for it, ...).
  virtual std::vector<std::string> notes_after_run() const { return {}; }
};

// What a host opened for one run. The back end refers to the session, which is given
// back after it.
struct HostDevices {
  std::unique_ptr<HostSession> session{};
  std::unique_ptr<HostBackEnd> back_end{};
  // Lines to tell the user on standard error after the run (a stand-in terminal
  // description, ...).
  std::vector<std::string> notes{};
};

// The exit status of a run that ended well but whose snapshot could not be written, so
// that a script that asked for the PNG learns it has none.
inline constexpr int kExitSnapshotNotWritten = 3;

// How a run ends once it is over: the status the process ends with and the lines to
// tell the user on standard error.
struct RunEnd {
  int exit_status = 0;
  std::vector<std::string> lines;
};

// Owns the devices of one run; destroying it gives the terminal and the window back, in
// the order the members are declared in, backwards: the snapshot and the console transcript
// around the back end, the back end (its keyboard, its display, which leaves the window
// or the run's screen and writes the console's text again, its operating system), and
// last the session (the terminal's modes).
class HostPlatform {
 public:
  HostPlatform(HostDevices devices, const HostOptions& options);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;
  ~HostPlatform() = default;

  // The back end's, the operating system through the console transcript and the display
  // through the snapshot where there are these (and the operating system through the
  // snapshot's recording of the dates).
  Platform platform();
  // The program, to be run again on other devices: a snapshot of a run whose standard
  // output was redirected is the page of a second run on a console (console_view.hpp).
  using RunAgain = std::function<int(Platform& platform)>;

  // Called once the run is over, with its exit status: writes what the options asked
  // for (the snapshot) and returns the devices' notes, the back end's about the run and a
  // one-line complaint for each thing that could not be done. A snapshot not written
  // makes a status of 0 kExitSnapshotNotWritten; any other status stays. Without
  // `run_again` the snapshot is the last page shown, whatever standard output was.
  RunEnd finish(int run_status, const RunAgain& run_again = {});

 private:
  // The snapshot's part of finish: its own frame, so that the second run's console and
  // page (32 KB) are on the stack only when a snapshot is written.
  [[gnu::noinline]] void write_snapshot(RunEnd& end, const RunAgain& run_again);

  std::unique_ptr<HostSession> session_;
  std::unique_ptr<HostBackEnd> back_end_;
  // The back end's operating system writing its transcript, where it has one.
  std::optional<TranscribingOperatingSystem> transcribing_;
  // The back end's display, when the options ask for a snapshot, and the run's
  // operating system keeping the dates for a second run on a console. (The display
  // keeps a page: on the heap, so that a run without a snapshot has no 16 KB of it in
  // the frame that holds the platform.)
  std::unique_ptr<SnapshotDisplay> snapshot_;
  std::optional<RecordingOperatingSystem> recording_;
  std::vector<std::string> notes_;
};

}  // namespace zant::host
