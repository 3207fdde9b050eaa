// Keeps what the program writes to a terminal's standard output while the terminal
// display shows the page on its alternate screen, and writes it again once the
// alternate screen is left: a report raised while the page is shown would otherwise
// vanish with the page.
//
// Implements [x] OperatingSystem and [x] VideoService, as wrappers that pass every call
// on but the ones below   Pairs with the terminal display.
#pragma once

#include <memory>
#include <string>

#include "platform/forwarding.hpp"

namespace zant::host {

class ReplayingConsole final : public ForwardingOperatingSystem {
 public:
  using ForwardingOperatingSystem::ForwardingOperatingSystem;

  // From now on, console output is kept as well as written.
  void start_keeping();
  // Writes what was kept again, and keeps no more.
  void replay();

  std::optional<DeviceError> write_standard_output(std::string_view bytes) override;

 private:
  bool keeping_ = false;
  std::string kept_;
};

// Tells the console when the page's screen is entered and left.
class ReplayingDisplay final : public ForwardingVideoService {
 public:
  ReplayingDisplay(std::unique_ptr<VideoService> display, ReplayingConsole& console)
      : ForwardingVideoService(std::move(display)), console_(console) {}

  void enter_graphics_mode() override;
  void set_video_mode(const VideoState& state) override;

 private:
  ReplayingConsole& console_;
};

}  // namespace zant::host
