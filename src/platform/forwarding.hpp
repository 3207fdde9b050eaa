// Bases for wrappers around a back end (a snapshot of what is shown, a replay of what
// was written): every call is passed on unchanged, so that a wrapper overrides only
// what it adds to.
//
// Implements [x] OperatingSystem [x] VideoService, each as a pass-through
#pragma once

#include "platform/platform.hpp"

namespace zant {

// Passes every call on to an operating system that outlives it.
class ForwardingOperatingSystem : public OperatingSystem {
 public:
  explicit ForwardingOperatingSystem(OperatingSystem& inner) : inner_(inner) {}

  OsVersion version() override { return inner_.version(); }
  std::optional<std::string> environment_variable(std::string_view name) override {
    return inner_.environment_variable(name);
  }
  CalendarDate today() override { return inner_.today(); }
  bool standard_input_is_console() override { return inner_.standard_input_is_console(); }
  bool standard_output_is_console() override { return inner_.standard_output_is_console(); }
  InputByte read_standard_input_byte() override { return inner_.read_standard_input_byte(); }
  std::optional<DeviceError> write_standard_output(std::string_view bytes) override {
    return inner_.write_standard_output(bytes);
  }
  void write_diagnostic(std::string_view bytes) override { inner_.write_diagnostic(bytes); }
  bool prepare_x87_setup(bool emulation) override { return inner_.prepare_x87_setup(emulation); }
  void pause_before_key_prompt() override { inner_.pause_before_key_prompt(); }

 protected:
  OperatingSystem& inner() { return inner_; }

 private:
  OperatingSystem& inner_;
};

// Passes every call on to a display that outlives it.
class ForwardingVideoService : public VideoService {
 public:
  explicit ForwardingVideoService(VideoService& inner) : inner_(inner) {}

  VideoState video_state() override { return inner_.video_state(); }
  DisplayKind display_kind() override { return inner_.display_kind(); }
  std::uint8_t equipment_byte() override { return inner_.equipment_byte(); }
  void set_equipment_byte(std::uint8_t value) override { inner_.set_equipment_byte(value); }
  void clear_text_screen() override { inner_.clear_text_screen(); }
  void enter_graphics_mode() override { inner_.enter_graphics_mode(); }
  void show(const Raster& raster) override { inner_.show(raster); }
  void set_video_mode(const VideoState& state) override { inner_.set_video_mode(state); }
  void set_cursor(TextPosition position) override { inner_.set_cursor(position); }

 protected:
  VideoService& inner() { return inner_; }

 private:
  VideoService& inner_;
};

}  // namespace zant
