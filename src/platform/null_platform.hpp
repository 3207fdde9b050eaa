// The do-nothing back end, and the template for a new one: a colour display that can
// show the graphics mode and shows it to nobody, a keyboard that is closed, a date that
// never changes and a standard output that swallows everything. A new back end starts
// from the piece it replaces and overrides what it does; the headless displays and the
// tests' scripted machine are built on these.
//
// Implements [x] OperatingSystem [x] VideoService [x] KeyboardService (all as no-ops)
#pragma once

#include "platform/platform.hpp"

namespace zant {

class NullOperatingSystem : public OperatingSystem {
 public:
  // A system new enough for every program of the PC's time.
  OsVersion version() override { return kHostOsVersion; }
  std::optional<std::string> environment_variable(std::string_view name) override {
    (void)name;
    return std::nullopt;
  }
  CalendarDate today() override { return CalendarDate{2009, 9, 22}; }
  bool standard_input_is_console() override { return true; }
  bool standard_output_is_console() override { return true; }
  InputByte read_standard_input_byte() override { return InputByte{}; }
  std::optional<DeviceError> write_standard_output(std::string_view bytes) override {
    (void)bytes;
    return std::nullopt;
  }
  void write_diagnostic(std::string_view bytes) override { (void)bytes; }
  bool prepare_x87_setup(bool emulation) override {
    (void)emulation;
    return true;
  }
  void pause_before_key_prompt() override {}
};

// Everything it needs beyond the defaults of VideoService: the graphics mode and the
// page are shown to nobody.
class NullVideoService : public VideoService {
 public:
  void enter_graphics_mode() override {}
  void show(const Raster& raster) override { (void)raster; }
  void set_video_mode(const VideoState& state) override { (void)state; }
};

class NullKeyboard : public KeyboardService {
 public:
  KeyAvailability keystroke_waiting() override { return KeyAvailability::closed; }
  Keystroke take_keystroke() override { return Keystroke{}; }
  void flush() override {}
};

// The three in one object, for running services in-process.
class NullPlatform : public NullOperatingSystem, public NullVideoService, public NullKeyboard {
 public:
  Platform platform() { return Platform{*this, *this, *this}; }
};

}  // namespace zant
