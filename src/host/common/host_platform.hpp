// The platform of one run of the program, assembled from the devices a host opened:
// its operating system, one display and the keyboard that goes with it, wrapped in
// the snapshot that the options ask for and in the console replay where the page
// hides the console's text.
//
// Implements [x] Platform of a run (wrapping) [ ] devices (each host opens its own)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/common/console_replay.hpp"
#include "host/common/options.hpp"
#include "host/common/snapshot_display.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// What a host opened for one run.
struct HostDevices {
  std::unique_ptr<OperatingSystem> os;
  std::unique_ptr<VideoService> video;
  std::unique_ptr<KeyboardService> keyboard;
  // The page hides the console's text while it is shown (a terminal's alternate
  // screen), so what the run writes there meanwhile is written again after it.
  bool hides_console = false;
};

// Owns the devices of one run; destroying it gives the terminal and the window back.
class HostPlatform {
 public:
  HostPlatform(HostDevices devices, const HostOptions& options);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;
  ~HostPlatform();

  Platform platform() { return Platform{*console_, *video_, *keyboard_}; }
  // Called once the run is over: writes what the options asked for (the snapshot) and
  // returns a one-line complaint for each thing that could not be done.
  std::vector<std::string> finish();

 private:
  std::unique_ptr<OperatingSystem> os_;
  std::unique_ptr<ReplayingConsole> console_;
  // Destroyed keyboard first, then the display, which leaves the screen.
  std::unique_ptr<VideoService> video_;
  std::unique_ptr<KeyboardService> keyboard_;
  SnapshotDisplay* snapshot_ = nullptr;  // inside video_, when the options ask for one
};

}  // namespace zant::host
