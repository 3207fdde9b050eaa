// Keeps what the program writes to a terminal's standard output while the terminal
// display shows the page on its alternate screen, and writes it again once the
// alternate screen is left: a report raised while the page is shown would otherwise
// vanish with the page.
//
// Implements [x] OperatingSystem and [x] VideoService, as wrappers that pass every call
// on   Pairs with the terminal display.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace zant::host {

class ReplayingConsole final : public OperatingSystem {
 public:
  explicit ReplayingConsole(OperatingSystem& os) : os_(os) {}

  // From now on, console output is kept as well as written.
  void start_keeping();
  // Writes what was kept again, and keeps no more.
  void replay();

  OsVersion version() override { return os_.version(); }
  std::optional<std::string> environment_variable(std::string_view name) override {
    return os_.environment_variable(name);
  }
  CalendarDate today() override { return os_.today(); }
  bool standard_input_is_console() override { return os_.standard_input_is_console(); }
  bool standard_output_is_console() override { return os_.standard_output_is_console(); }
  InputByte read_standard_input_byte() override { return os_.read_standard_input_byte(); }
  std::optional<DeviceError> write_standard_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view bytes) override { os_.write_diagnostic(bytes); }
  bool prepare_real_arithmetic(bool emulation) override {
    return os_.prepare_real_arithmetic(emulation);
  }
  void pause_before_key_prompt() override { os_.pause_before_key_prompt(); }

 private:
  OperatingSystem& os_;
  bool keeping_ = false;
  std::string kept_;
};

// Tells the console when the page's screen is entered and left.
class ReplayingDisplay final : public VideoService {
 public:
  ReplayingDisplay(std::unique_ptr<VideoService> display, ReplayingConsole& console)
      : display_(std::move(display)), console_(console) {}

  VideoState video_state() override { return display_->video_state(); }
  DisplayKind display_kind() override { return display_->display_kind(); }
  std::uint8_t equipment_byte() override { return display_->equipment_byte(); }
  void set_equipment_byte(std::uint8_t value) override { display_->set_equipment_byte(value); }
  void clear_text_screen() override { display_->clear_text_screen(); }
  void enter_graphics_mode() override;
  void show(const Raster& raster) override { display_->show(raster); }
  void set_video_mode(const VideoState& state) override;
  void set_cursor(TextPosition position) override { display_->set_cursor(position); }

 private:
  std::unique_ptr<VideoService> display_;
  ReplayingConsole& console_;
};

}  // namespace zant::host
