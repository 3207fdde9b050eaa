// The operating system, the display and the keyboard of a run in the browser, over the
// page's script (page_imports.hpp) and one PageScreen.
//
// The console is the text screen: the program's standard output is written on it, so
// that a report and its key prompt stand where the PC put them. The date is the
// browser's, the one setting (NO87) comes from the page's address. Keys are the page's
// keys by position (KeyboardEvent.code as a USB usage), through the PC's key table,
// with the same keys dropped as in the window.
//
// Implements [x] OperatingSystem [x] VideoService (VGA colour, or a monochrome display
// without the graphics mode) [x] KeyboardService   Pairs with zant.js.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "host/web/page_imports.hpp"
#include "host/web/page_screen.hpp"
#include "platform/platform.hpp"

namespace zant::host::web {

// The keystroke the PC's keyboard gives for a page key (page_imports.hpp), or nothing
// for a key it does not report: such a key changes nothing in any run.
std::optional<Keystroke> page_keystroke(std::int32_t key);

class PageOs final : public OperatingSystem {
 public:
  explicit PageOs(PageScreen& screen) : screen_(screen) {}

  OsVersion version() override { return OsVersion{6, 22}; }
  std::optional<std::string> environment_variable(std::string_view name) override;
  CalendarDate today() override;
  bool standard_input_is_console() override { return true; }
  bool standard_output_is_console() override { return true; }
  InputByte read_standard_input_byte() override { return InputByte{}; }
  std::optional<DeviceError> write_standard_output(std::string_view bytes) override;
  void write_diagnostic(std::string_view bytes) override;
  // The wider format's rounding is the system library's (reals.cpp rounds quotients to
  // the 64-bit significand where long double is wider): nothing to set up.
  bool prepare_x87_setup(bool emulation) override {
    (void)emulation;
    return true;
  }
  void pause_before_key_prompt() override {}

 private:
  PageScreen& screen_;
};

class PageDisplay final : public VideoService {
 public:
  PageDisplay(PageScreen& screen, bool graphics_available);

  VideoState video_state() override;
  DisplayKind display_kind() override;
  void clear_text_screen() override;
  void enter_graphics_mode() override;
  void show(const Raster& raster) override;
  void set_video_mode(const VideoState& state) override;

 private:
  PageScreen& screen_;
  bool graphics_available_;
};

class PageKeyboard final : public KeyboardService {
 public:
  explicit PageKeyboard(PageScreen& screen) : screen_(screen) {}

  // Keys that have come first; when there are none, the screen is put on the canvas and
  // the page waited on, until a key or a resize.
  KeyAvailability keystroke_waiting() override;
  Keystroke take_keystroke() override;
  void flush() override;
  // The key prompt's wait: the page is told that any key ends it.
  std::optional<Keystroke> wait_keystroke() override;

 private:
  // Takes the page's keys that have come, translated; those the PC reports nothing for
  // are dropped.
  void take_page_keys();
  void queue_page_key(std::int32_t key);

  PageScreen& screen_;
  std::deque<Keystroke> keys_;
  PageWait wait_kind_ = PageWait::poll;
};

}  // namespace zant::host::web
