#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar.hpp"
#include "host/run/host_platform.hpp"
#include "platform/null_platform.hpp"
#include "support/fake_platform.hpp"
#include "support/host/png_decoding.hpp"
#include "support/raster_compare.hpp"
#include "support/run_program.hpp"

namespace zant::host {
namespace {

class NullBackEnd final : public HostBackEnd {
 public:
  Platform platform() override { return Platform{os_, video_, keyboard_}; }

 private:
  NullOperatingSystem os_;
  NullVideoService video_;
  NullKeyboard keyboard_;
};

HostDevices null_devices(std::vector<std::string> notes = {}) {
  HostDevices devices;
  devices.back_end = std::make_unique<NullBackEnd>();
  devices.notes = std::move(notes);
  return devices;
}

// A run that showed a page (or none), ended with `run_status` and asked for a snapshot
// at `snapshot_path`.
RunEnd run_and_finish(std::optional<std::string> snapshot_path, bool page_shown, int run_status,
                      std::vector<std::string> notes = {}) {
  HostOptions options;
  options.snapshot_path = std::move(snapshot_path);
  HostPlatform host(null_devices(std::move(notes)), options);
  if (page_shown) host.platform().video.show(Raster{});
  return host.finish(run_status);
}

struct EndCase {
  std::optional<std::string> snapshot_path;
  bool page_shown;
  int run_status;
  int exit_status;
  std::size_t lines;
  const char* what;
};

// A snapshot that cannot be written ends the run with its own status and one line; a
// run that failed otherwise keeps its status. A wrong ending says the line and ends with
// 0, so that a script that asked for the PNG takes the missing file for a written one.
TEST(HostPlatform, ASnapshotNotWrittenEndsTheRunWithItsOwnStatus) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zant_host_platform_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string written = (folder / "page.png").string();
  const EndCase cases[] = {
      {std::nullopt, true, 0, 0, 0, "no snapshot asked for"},
      {written, true, 0, 0, 0, "a snapshot written"},
      {folder.string(), true, 0, kExitSnapshotNotWritten, 1, "the snapshot names a folder"},
      {"/dev/full", true, 0, kExitSnapshotNotWritten, 1, "the snapshot is /dev/full"},
      {(folder / "missing" / "page.png").string(), true, 0, kExitSnapshotNotWritten, 1,
       "the snapshot in a missing folder"},
      {written, false, 0, kExitSnapshotNotWritten, 1, "no page shown to write"},
      {"/dev/full", true, 1, 1, 1, "a run-time error reported, the snapshot not written"},
      {written, false, 1, 1, 1, "a run-time error before any page"},
      {std::nullopt, true, 255, 255, 0, "a start-up failure"},
  };
  for (const EndCase& c : cases) {
    std::filesystem::remove(written);
    const RunEnd end = run_and_finish(c.snapshot_path, c.page_shown, c.run_status);
    EXPECT_EQ(end.exit_status, c.exit_status) << c.what;
    ASSERT_EQ(end.lines.size(), c.lines) << c.what;
    if (c.lines == 1) {
      EXPECT_NE(end.lines[0].find("snapshot"), std::string::npos) << c.what << ": " << end.lines[0];
    }
    if (c.snapshot_path == written && c.exit_status == 0) {
      EXPECT_TRUE(std::filesystem::is_regular_file(written)) << c.what;
    }
  }
  std::filesystem::remove_all(folder);
}

// The devices' notes (a stand-in terminal description) are told after the run, before a
// complaint, and change no status.
TEST(HostPlatform, NotesAreToldAndChangeNoStatus) {
  const RunEnd quiet = run_and_finish(std::nullopt, true, 0, {"a note"});
  EXPECT_EQ(quiet.exit_status, 0);
  EXPECT_EQ(quiet.lines, (std::vector<std::string>{"a note"}));
  const RunEnd failed = run_and_finish("/dev/full", true, 0, {"a note"});
  EXPECT_EQ(failed.exit_status, kExitSnapshotNotWritten);
  ASSERT_EQ(failed.lines.size(), 2u);
  EXPECT_EQ(failed.lines[0], "a note");
}

// The scripted machine as a host's back end: the first run is made on it.
class FakeBackEnd final : public HostBackEnd {
 public:
  explicit FakeBackEnd(zant::testing::FakePlatform& fake) : fake_(fake) {}
  Platform platform() override { return fake_.platform(); }

 private:
  zant::testing::FakePlatform& fake_;
};

// The dates of a clock that reads the 22nd `reads` times, then the 23rd.
std::vector<CalendarDate> midnight_after(int reads) {
  std::vector<CalendarDate> dates(static_cast<std::size_t>(reads), CalendarDate{2009, 9, 22});
  dates.push_back(CalendarDate{2009, 9, 23});
  return dates;
}

struct SnapshotRun {
  RunEnd end;
  std::optional<Raster> snapshot;
};

// The program, as the entry gives it to the host platform for running again.
int run_the_calendar(Platform& platform) {
  return start_up(platform, zant::kCalendarModule);
}

// Runs the Calendar on `fake` through a HostPlatform that writes a snapshot, with
// `run_again` given for running again, and reads the snapshot back.
SnapshotRun run_with_snapshot(zant::testing::FakePlatform& fake,
                              const HostPlatform::RunAgain& run_again = run_the_calendar) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("zant_console_view_" + std::to_string(getpid()) + ".png");
  std::filesystem::remove(path);
  HostOptions options;
  options.snapshot_path = path.string();
  HostDevices devices;
  devices.back_end = std::make_unique<FakeBackEnd>(fake);
  HostPlatform host(std::move(devices), options);
  Platform platform = host.platform();
  SnapshotRun result{host.finish(run_the_calendar(platform), run_again), std::nullopt};
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  testing::DecodedPng png;
  if (!bytes.empty() && testing::decode_png(bytes, png)) result.snapshot = png.raster;
  std::filesystem::remove(path);
  return result;
}

// A run whose standard output is redirected writes its texts there and shows the frame
// and grid alone; its snapshot is the page a console shows, texts and all, for the
// dates that run read, while the texts in the file stay byte for byte those of a run
// without a snapshot. A snapshot of what was shown would lack every text; a second run
// that read the clock again would put "Today" on the day after a midnight passed during
// the first; one that wrote or read the first run's devices would double the texts, the
// date reads or the screen's calls.
TEST(HostPlatform, ASnapshotOfRedirectedOutputIsThePageAsAConsoleShowsIt) {
  struct Case {
    std::vector<CalendarDate> dates;
    bool input_is_console;
    const char* redirected_input;
    const char* what;
  };
  const Case cases[] = {
      {{{2009, 9, 22}}, false, "", "redirected input at its end"},
      {{{2009, 9, 26}}, false, "x", "a key in the input; Today on a Saturday"},
      {{{2009, 9, 12}}, true, "", "keys from the console"},
      {midnight_after(24), false, "", "midnight passes as the 22nd's cell is read"},
  };
  for (const Case& c : cases) {
    zant::testing::FakePlatform console;  // the page as a console shows it
    console.set_dates(c.dates);
    console.input_is_console = c.input_is_console;
    console.redirected_input = c.redirected_input;
    console.type('a', 0x1E);
    ASSERT_EQ(zant::testing::run_calendar(console), 0) << c.what;
    ASSERT_TRUE(console.shown_raster) << c.what;

    zant::testing::FakePlatform plain;  // redirected, no snapshot
    plain.set_dates(c.dates);
    plain.output_is_console = false;
    plain.input_is_console = c.input_is_console;
    plain.redirected_input = c.redirected_input;
    plain.type('a', 0x1E);
    ASSERT_EQ(zant::testing::run_calendar(plain), 0) << c.what;

    zant::testing::FakePlatform redirected;
    redirected.set_dates(c.dates);
    redirected.output_is_console = false;
    redirected.input_is_console = c.input_is_console;
    redirected.redirected_input = c.redirected_input;
    redirected.type('a', 0x1E);
    const SnapshotRun run = run_with_snapshot(redirected);
    EXPECT_EQ(run.end.exit_status, 0) << c.what;
    ASSERT_TRUE(run.snapshot) << c.what;
    EXPECT_TRUE(zant::testing::rasters_equal(*run.snapshot, *console.shown_raster)) << c.what;
    EXPECT_FALSE(zant::testing::rasters_equal(*redirected.shown_raster, *console.shown_raster))
        << c.what << ": the screen showed the texts though they went to the file";
    EXPECT_EQ(redirected.standard_output, plain.standard_output) << c.what;
    EXPECT_EQ(redirected.date_reads, plain.date_reads) << c.what;
    EXPECT_EQ(redirected.video_calls, plain.video_calls) << c.what;
    EXPECT_EQ(redirected.polls, plain.polls) << c.what;
  }
}

// Where the standard output is the console, the snapshot is the page shown, and the
// program is not run again; a run without a graphics display has none to write either
// way.
TEST(HostPlatform, ASnapshotOfTheConsoleIsThePageShown) {
  zant::testing::FakePlatform fake;
  fake.type('a', 0x1E);
  int runs_again = 0;
  const SnapshotRun shown = run_with_snapshot(fake, [&](Platform&) {
    ++runs_again;
    return 0;
  });
  EXPECT_EQ(shown.end.exit_status, 0);
  ASSERT_TRUE(shown.snapshot);
  ASSERT_TRUE(fake.shown_raster);
  EXPECT_TRUE(zant::testing::rasters_equal(*shown.snapshot, *fake.shown_raster));
  EXPECT_EQ(runs_again, 0);

  zant::testing::FakePlatform monochrome = zant::testing::monochrome_fake();
  monochrome.output_is_console = false;
  monochrome.type('a', 0x1E);
  const SnapshotRun run = run_with_snapshot(monochrome);
  EXPECT_EQ(run.end.exit_status, 1);  // "Illegal function call"
  EXPECT_FALSE(run.snapshot);
  ASSERT_EQ(run.end.lines.size(), 1u);
  EXPECT_NE(run.end.lines[0].find("no graphics page"), std::string::npos) << run.end.lines[0];
}

}  // namespace
}  // namespace zant::host
