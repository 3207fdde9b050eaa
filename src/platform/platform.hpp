// The only door between the program and the machine it runs on.
//
// The core (calendar, runtime, screen, system) reaches the operating system, the
// display and the keyboard through these three small interfaces and nothing else. A
// host assembles one Platform from a console, a clock and one display-with-keyboard;
// the tests assemble one from a scripted fake. Values that cross the door are plain
// structs. Where a back end commonly has nothing to say, a method has a default, so
// that a new back end states only what it does (null_platform.hpp is the template).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/raster.hpp"
#include "pc/types.hpp"
#include "pc/video_mode.hpp"

namespace zant {

struct OsVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

// The version every host reports: that of the last MS-DOS, 6.22, which the program
// takes as new enough.
inline constexpr OsVersion kHostOsVersion{6, 22};

struct CalendarDate {
  int year = 0;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// Why a read or write of a redirected standard handle failed, in the kinds the
// program's error reports know.
enum class DeviceError : std::uint8_t {
  permission_denied,  // sharing or lock violation, write-protected
  unit_unknown,       // a unit the device does not have
  out_of_paper,
  write_fault,  // e.g. no space left
  disk_not_ready,
  unknown_media,
  not_ready,  // a character device not ready in time
  general_failure,
};

// One byte from the standard input, or why none came.
struct InputByte {
  enum class Kind : std::uint8_t { byte, end, error };
  Kind kind = Kind::end;
  std::uint8_t byte = 0;
  DeviceError error = DeviceError::general_failure;
};

class OperatingSystem {
 public:
  virtual ~OperatingSystem() = default;

  // The version the system reports as (major, minor); the program needs 2.10.
  virtual OsVersion version() = 0;
  // The value of an environment variable, or nothing when it is not set at all.
  virtual std::optional<std::string> environment_variable(std::string_view name) = 0;
  // Today's date in local time, read afresh at every call.
  virtual CalendarDate today() = 0;
  // Whether each standard handle is the console (a terminal) rather than redirected.
  // Asked once, at start-up.
  virtual bool standard_input_is_console() = 0;
  virtual bool standard_output_is_console() = 0;
  // Takes one byte from the standard input, waiting for it if the device makes the
  // read wait.
  virtual InputByte read_standard_input_byte() = 0;
  // Writes bytes to the standard output (the console or wherever it is redirected).
  // Returns the failure, if any; a failed write is not retried.
  virtual std::optional<DeviceError> write_standard_output(std::string_view bytes) = 0;
  // Last resort for a report that the standard output refused: the diagnostic stream.
  virtual void write_diagnostic(std::string_view bytes) = 0;
  // Sets up the real arithmetic (64-bit significand, round to nearest even).
  // `emulation` asks for the software form. Returns false when it cannot be set up.
  virtual bool prepare_x87_setup(bool emulation) = 0;
  // The short fixed pause of the key prompt, before its type-ahead flush.
  virtual void pause_before_key_prompt() = 0;
};

enum class DisplayAdapter : std::uint8_t { monochrome, cga, ega, mcga, vga, hercules };
enum class Monitor : std::uint8_t {
  monochrome,
  colour,
  enhanced_colour,
  analog_monochrome,
  analog_colour,
  analog_unknown,
};

struct DisplayKind {
  DisplayAdapter adapter = DisplayAdapter::vga;
  Monitor monitor = Monitor::analog_colour;
};

// Whether a display of this kind can show the 640 x 200 two-colour graphics mode.
constexpr bool can_show_graphics_mode(DisplayKind kind) {
  const bool colour_adapter =
      kind.adapter == DisplayAdapter::cga || kind.adapter == DisplayAdapter::ega ||
      kind.adapter == DisplayAdapter::mcga || kind.adapter == DisplayAdapter::vga;
  const bool colour_monitor =
      kind.monitor == Monitor::colour || kind.monitor == Monitor::enhanced_colour ||
      kind.monitor == Monitor::analog_colour || kind.monitor == Monitor::analog_unknown;
  return colour_adapter && colour_monitor;
}

// The display's state as found at start-up, to be given back at the end.
struct VideoState {
  VideoMode mode = VideoMode::colour_text_80x25;
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t active_page = 0;
  TextPosition cursor{};
  std::uint16_t cursor_shape = 0x0607;
  friend bool operator==(const VideoState&, const VideoState&) = default;
};

class VideoService {
 public:
  virtual ~VideoService() = default;

  // The display's state now; read once at start-up. By default 80 x 25 colour text,
  // the cursor at row 1, column 1.
  virtual VideoState video_state() { return VideoState{}; }
  // What adapter and monitor the display is; asked at start-up, and again at the end
  // when the equipment byte had changed. By default a VGA with a colour monitor.
  virtual DisplayKind display_kind() { return DisplayKind{}; }
  // The BIOS equipment byte; by default one the display keeps for itself, starting
  // with 80 x 25 colour as the initial video mode.
  virtual std::uint8_t equipment_byte() { return equipment_byte_; }
  virtual void set_equipment_byte(std::uint8_t value) { equipment_byte_ = value; }
  // Blanks every row of the start-up text mode and puts the cursor at row 1, column 1.
  // By default nothing: a display that shows no text mode of its own.
  virtual void clear_text_screen() {}
  // Enters the 640 x 200 two-colour mode, every pixel black, colour 1 shown bright
  // white. Called only when the display kind can show it.
  virtual void enter_graphics_mode() = 0;
  // Shows the raster as it stands. Called whenever the program waits (every key poll)
  // and at the end of the run; drawing never waits on it, so it should be cheap when
  // nothing changed.
  virtual void show(const Raster& raster) = 0;
  // Sets the given video mode again (the start-up mode at the end of the run): this
  // clears the screen and puts the cursor at row 1, column 1.
  virtual void set_video_mode(const VideoState& state) = 0;
  // Puts the display's cursor at a text position, at the end of the run. By default
  // nothing: a display without a cursor of its own.
  virtual void set_cursor(TextPosition position) { (void)position; }

 private:
  std::uint8_t equipment_byte_ = kColourEquipment;
};

// One keystroke as the PC keyboard service delivers it.
struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

enum class KeyAvailability : std::uint8_t {
  none,     // no keystroke waiting
  waiting,  // one can be taken
  closed,   // the keyboard is gone (its window closed, its terminal hung up)
};

class KeyboardService {
 public:
  virtual ~KeyboardService() = default;

  // Whether the keyboard is an enhanced one (its cursor block reports code 224); by
  // default it is.
  virtual bool enhanced() { return true; }
  // Whether a keystroke is waiting. May block until something happens (a key, a
  // resize, the keyboard closing) when none is, so that a polling loop costs no CPU.
  virtual KeyAvailability keystroke_waiting() = 0;
  // Takes the waiting keystroke out of the buffer. Called only after `waiting`.
  virtual Keystroke take_keystroke() = 0;
  // Discards all type-ahead.
  virtual void flush() = 0;
  // Waits for one keystroke without echo; nothing when the keyboard is closed. By
  // default it asks keystroke_waiting() until one is waiting or the keyboard closes.
  virtual std::optional<Keystroke> wait_keystroke();
};

inline std::optional<Keystroke> KeyboardService::wait_keystroke() {
  for (;;) {
    switch (keystroke_waiting()) {
      case KeyAvailability::waiting:
        return take_keystroke();
      case KeyAvailability::closed:
        return std::nullopt;
      case KeyAvailability::none:
        break;
    }
  }
}

struct Platform {
  OperatingSystem& os;
  VideoService& video;
  KeyboardService& keyboard;
};

}  // namespace zant
