// A machine that does nothing, for fuzz targets that run services in-process: a colour
// display that can show the graphics mode, no keys, standard output swallowed.
//
// Implements [x] OperatingSystem [x] VideoService [x] KeyboardService (all as no-ops)
#pragma once

#include "platform/platform.hpp"

namespace zant::fuzz {

class NullPlatform final : public OperatingSystem, public VideoService, public KeyboardService {
 public:
  Platform platform() { return Platform{*this, *this, *this}; }

  OsVersion version() override { return OsVersion{6, 22}; }
  std::optional<std::string> environment_variable(std::string_view) override { return {}; }
  CalendarDate today() override { return CalendarDate{2009, 9, 22}; }
  bool standard_input_is_console() override { return true; }
  bool standard_output_is_console() override { return true; }
  InputByte read_standard_input_byte() override { return InputByte{}; }
  std::optional<DeviceError> write_standard_output(std::string_view) override { return {}; }
  void write_diagnostic(std::string_view) override {}
  bool prepare_real_arithmetic(bool) override { return true; }
  void pause_before_key_prompt() override {}

  VideoState video_state() override { return VideoState{}; }
  DisplayKind display_kind() override { return DisplayKind{}; }
  std::uint8_t equipment_byte() override { return 0x26; }
  void set_equipment_byte(std::uint8_t) override {}
  void clear_text_screen() override {}
  void enter_graphics_mode() override {}
  void show(const Raster&) override {}
  void set_video_mode(const VideoState&) override {}
  void set_cursor(TextPosition) override {}

  bool enhanced() override { return true; }
  KeyAvailability keystroke_waiting() override { return KeyAvailability::closed; }
  Keystroke take_keystroke() override { return Keystroke{}; }
  void flush() override {}
  std::optional<Keystroke> wait_keystroke() override { return std::nullopt; }
};

}  // namespace zant::fuzz
