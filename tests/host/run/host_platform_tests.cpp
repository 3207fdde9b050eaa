#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/run/host_platform.hpp"
#include "platform/null_platform.hpp"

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

}  // namespace
}  // namespace zant::host
