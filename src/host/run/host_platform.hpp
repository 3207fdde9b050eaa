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

// What a host opened for one run.
struct HostDevices {
  std::unique_ptr<OperatingSystem> os{};
  std::unique_ptr<VideoService> video{};
  std::unique_ptr<KeyboardService> keyboard{};
  // Where the run's screen hides the console's text (a terminal's alternate screen):
  // what the run writes to the console meanwhile, to be written again after it.
  std::shared_ptr<ConsoleReplay> console_replay{};
  // Lines to tell the user on standard error after the run (a stand-in terminal
  // description, ...).
  std::vector<std::string> notes{};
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
  // returns the devices' notes and a one-line complaint for each thing that could not
  // be done.
  std::vector<std::string> finish();

 private:
  std::unique_ptr<OperatingSystem> os_;
  // The operating system as the run sees it: os_ itself, or os_ with the replay.
  std::unique_ptr<OperatingSystem> replaying_;
  OperatingSystem* console_ = nullptr;
  // Destroyed keyboard first, then the display, which leaves the screen.
  std::unique_ptr<VideoService> video_;
  std::unique_ptr<KeyboardService> keyboard_;
  SnapshotDisplay* snapshot_ = nullptr;  // inside video_, when the options ask for one
  std::vector<std::string> notes_;
};

}  // namespace zant::host
