// The platform of one run of the program, assembled from the devices a host opened:
// its operating system, one display and the keyboard that goes with it, with the
// snapshot that the options ask for, and the console replay where the run's screen
// hides the console's text.
//
// Implements [x] Platform of a run (wrapping) [ ] devices (each host opens its own)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/run/console_replay.hpp"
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

// What a host opened for one run. The devices refer to the session and the replay,
// which are given back after them.
struct HostDevices {
  std::unique_ptr<HostSession> session{};
  // Where the run's screen hides the console's text (a terminal's alternate screen):
  // what the run writes to the console meanwhile, to be written again after it.
  std::unique_ptr<ConsoleReplay> console_replay{};
  std::unique_ptr<OperatingSystem> os{};
  std::unique_ptr<VideoService> video{};
  std::unique_ptr<KeyboardService> keyboard{};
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
// the order the members are declared in, backwards: the keyboard, the display (which
// leaves the window or the run's screen and writes the console's text again), the
// operating system, the replay, and last the session (the terminal's modes).
class HostPlatform {
 public:
  HostPlatform(HostDevices devices, const HostOptions& options);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;
  ~HostPlatform() = default;

  Platform platform() { return Platform{*run_os_, *video_, *keyboard_}; }
  // Called once the run is over, with its exit status: writes what the options asked
  // for (the snapshot) and returns the devices' notes and a one-line complaint for each
  // thing that could not be done. A snapshot not written makes a status of 0
  // kExitSnapshotNotWritten; any other status stays.
  RunEnd finish(int run_status);

 private:
  std::unique_ptr<HostSession> session_;
  std::unique_ptr<ConsoleReplay> replay_;
  std::unique_ptr<OperatingSystem> os_;
  // os_ with the replay, where there is one.
  std::unique_ptr<OperatingSystem> replaying_;
  // The operating system as the run sees it: replaying_ or os_.
  OperatingSystem* run_os_ = nullptr;
  std::unique_ptr<VideoService> video_;
  std::unique_ptr<KeyboardService> keyboard_;
  SnapshotDisplay* snapshot_ = nullptr;  // inside video_, when the options ask for one
  std::vector<std::string> notes_;
};

}  // namespace zant::host
