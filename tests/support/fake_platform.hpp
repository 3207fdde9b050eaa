// A scripted machine for tests: the DOS version, the display, redirection, the bytes
// of redirected input, NO87, the dates and the keystrokes are chosen by the test, and
// what the program wrote to the standard output, to the console and to the screen can
// be read back afterwards.
//
// Implements [x] OperatingSystem [x] VideoService [x] KeyboardService, on the do-nothing
// platform
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/null_platform.hpp"

namespace zant::testing {

class FakePlatform final : public NullPlatform {
 public:
  FakePlatform();

  // ---- what the test chooses ----
  OsVersion os_version{6, 22};
  std::map<std::string, std::string> environment;
  // The dates returned by successive calls; the last one repeats.
  std::vector<CalendarDate> dates{{2009, 9, 22}};
  bool input_is_console = true;
  bool output_is_console = true;
  std::string redirected_input;
  // Reading past the input gives this failure instead of its end, when set.
  std::optional<DeviceError> input_error;
  // The input is a pipe whose writer keeps it open: past its bytes a read would wait for
  // more. Such a read is counted (reads_past_open_input) and answered with the end, so
  // that the run ends.
  bool input_stays_open = false;
  // Writes to the standard output fail with this, when set: at once, or once the output
  // has taken `output_room` bytes (a write that does not fit takes what fits).
  std::optional<DeviceError> output_error;
  std::optional<std::size_t> output_room;
  bool arithmetic_available = true;
  DisplayKind display{DisplayAdapter::vga, Monitor::analog_colour};
  VideoState start_up_video{};
  std::uint8_t equipment = 0x26;
  bool enhanced_keyboard = true;
  std::deque<Keystroke> keystrokes;
  // Keys typed later, while the key prompt waits (after its flush).
  std::deque<Keystroke> later_keystrokes;
  // Called at every keystroke poll, after the raster was shown; may add keystrokes.
  std::function<void(int poll_count)> on_poll;
  // Called during the key prompt's pause; may add keystrokes (to be flushed).
  std::function<void()> on_pause;
  // After this many polls with nothing waiting the keyboard reports itself closed, so
  // that a test that forgot its key ends instead of hanging.
  int polls_before_closing = 100000;

  // ---- what the test reads back ----
  std::string standard_output;  // every byte written to the standard output
  int standard_output_writes = 0;
  std::string diagnostics;
  // The text screen of the start-up mode, as the console shows it.
  std::array<std::string, 25> console_rows{};
  TextPosition console_cursor{1, 1};
  // The BIOS number of the video mode the display is in.
  std::uint8_t current_mode = 3;
  std::optional<Raster> shown_raster;  // the raster as last shown
  std::vector<std::string> video_calls;
  int date_reads = 0;
  int polls = 0;
  int key_prompt_waits = 0;
  int reads_past_open_input = 0;
  std::optional<TextPosition> display_cursor;

  Platform platform() { return Platform{*this, *this, *this}; }
  // How many bytes of the redirected input were read.
  std::size_t input_bytes_read() const { return input_offset_; }
  // The console row r (1 to 25) with trailing blanks cut.
  std::string console_row(int row) const;
  void type(std::uint8_t character, std::uint8_t scan) { keystrokes.push_back({character, scan}); }
  // Scripts the dates of the next calls from the first on.
  void set_dates(std::vector<CalendarDate> next) {
    dates = std::move(next);
    date_index_ = 0;
  }

  // OperatingSystem
  OsVersion version() override { return os_version; }
  std::optional<std::string> environment_variable(std::string_view name) override;
  CalendarDate today() override;
  bool standard_input_is_console() override { return input_is_console; }
  bool standard_output_is_console() override { return output_is_console; }
  InputByte read_standard_input_byte() override;
  std::optional<DeviceError> write_standard_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view bytes) override { diagnostics += bytes; }
  bool prepare_x87_setup(bool) override { return arithmetic_available; }
  void pause_before_key_prompt() override;

  // VideoService
  VideoState video_state() override;
  DisplayKind display_kind() override { return display; }
  std::uint8_t equipment_byte() override { return equipment; }
  void set_equipment_byte(std::uint8_t value) override { equipment = value; }
  void clear_text_screen() override;
  void enter_graphics_mode() override;
  void show(const Raster& raster) override { shown_raster = raster; }
  void set_video_mode(const VideoState& state) override;
  void set_cursor(TextPosition position) override { display_cursor = position; }

  // KeyboardService
  bool enhanced() override { return enhanced_keyboard; }
  KeyAvailability keystroke_waiting() override;
  Keystroke take_keystroke() override;
  void flush() override { keystrokes.clear(); }
  std::optional<Keystroke> wait_keystroke() override;

 private:
  void blank_console();
  void console_put(char ch);
  std::size_t input_offset_ = 0;
  std::size_t date_index_ = 0;
  int idle_polls_ = 0;
};

}  // namespace zant::testing
