// The page as a console shows it, for the snapshot of a run whose standard output was
// redirected: the texts went to the file there, and the screen showed the frame and the
// grid alone. The program is run a second time on a console of its own, with the dates
// the first run read and the display it found, and that run's page, texts and all, is
// the snapshot.
//
// The second run writes nothing anywhere, reads no key (its standard input is
// redirected and at its end, which ends the key wait) and reads no clock: past the
// dates the first run read, the last of them repeats; a first run that read none lets
// the second read the system's clock.
//
// Implements [x] OperatingSystem, as a wrapper that keeps what the second run needs
// [x] the second run's OperatingSystem, VideoService and KeyboardService
// Pairs with the snapshot display, which keeps what the display was.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/forwarding.hpp"
#include "platform/null_platform.hpp"

namespace zant::host {

// What a display answered at the start of a run: the second run finds the same.
struct DisplayFacts {
  VideoState state{};
  DisplayKind kind{};
  std::uint8_t equipment_byte = kColourEquipment;
};

// Passes every call on, and keeps the dates the run read and whether its standard
// output was the console.
class RecordingOperatingSystem final : public ForwardingOperatingSystem {
 public:
  explicit RecordingOperatingSystem(OperatingSystem& os) : ForwardingOperatingSystem(os) {}

  CalendarDate today() override;
  bool standard_output_is_console() override;

  const std::vector<CalendarDate>& dates() const { return dates_; }
  // Whether the run was told that its standard output is not the console.
  bool output_was_redirected() const { return output_was_redirected_; }

 private:
  std::vector<CalendarDate> dates_;
  bool output_was_redirected_ = false;
};

// The devices of the second run.
class ConsoleView {
 public:
  // `os` is the first run's operating system, for the version, the environment (NO87)
  // and the real arithmetic's set-up.
  ConsoleView(OperatingSystem& os, std::vector<CalendarDate> dates, const DisplayFacts& display);
  ConsoleView(const ConsoleView&) = delete;
  ConsoleView& operator=(const ConsoleView&) = delete;

  Platform platform() { return Platform{os_, display_, keyboard_}; }
  // The last graphics page the second run showed, if it showed one.
  const std::optional<Raster>& last_shown() const { return display_.last_shown; }

 private:
  class Console final : public NullOperatingSystem {
   public:
    Console(OperatingSystem& os, std::vector<CalendarDate> dates)
        : os_(os), dates_(std::move(dates)) {}
    OsVersion version() override { return os_.version(); }
    std::optional<std::string> environment_variable(std::string_view name) override {
      return os_.environment_variable(name);
    }
    CalendarDate today() override;
    bool standard_input_is_console() override { return false; }
    bool prepare_x87_setup(bool emulation) override { return os_.prepare_x87_setup(emulation); }

   private:
    OperatingSystem& os_;
    std::vector<CalendarDate> dates_;
    std::size_t next_date_ = 0;
  };

  class Display final : public NullVideoService {
   public:
    explicit Display(const DisplayFacts& facts) : facts_(facts) {
      set_equipment_byte(facts.equipment_byte);
    }
    VideoState video_state() override { return facts_.state; }
    DisplayKind display_kind() override { return facts_.kind; }
    void show(const Raster& raster) override { last_shown = raster; }
    std::optional<Raster> last_shown;

   private:
    DisplayFacts facts_;
  };

  Console os_;
  Display display_;
  NullKeyboard keyboard_;
};

}  // namespace zant::host
