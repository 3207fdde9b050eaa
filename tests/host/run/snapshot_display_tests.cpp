/*
 * Checks a display wrapper that passes calls on to another display and can write the page it was
 * last shown to a PNG file. RecordingDisplay stands behind the wrapper and notes the calls that
 * reach it, while the fixture supplies a temporary directory for the files. One test drives the
 * wrapper through a run, then decodes the file and compares the pixels; the other makes
 * write_snapshot fail and reads its reason.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/run/snapshot_display.hpp"
#include "support/host/png_decoding.hpp"
#include "support/raster_compare.hpp"

namespace zant::host {
namespace {

using testing::decode_png;
using testing::DecodedPng;
using zant::testing::rasters_equal;
using zant::testing::uneven_raster;

// A display that records what it was asked to do.
class RecordingDisplay final : public VideoService {
 public:
  explicit RecordingDisplay(std::vector<std::string>& calls) : calls_(calls) {}
  // The three queries leave no entry in calls_; their fixed answers, compared in the test, show
  // that they were passed on.
  VideoState video_state() override { return VideoState{.mode = VideoMode::monochrome_text_80x25}; }
  DisplayKind display_kind() override { return {DisplayAdapter::ega, Monitor::colour}; }
  std::uint8_t equipment_byte() override { return 0x26; }
  void set_equipment_byte(std::uint8_t) override { calls_.push_back("set_equipment_byte"); }
  void clear_text_screen() override { calls_.push_back("clear_text_screen"); }
  void enter_graphics_mode() override { calls_.push_back("enter_graphics_mode"); }
  void show(const Raster&) override { calls_.push_back("show"); }
  void set_video_mode(const VideoState&) override { calls_.push_back("set_video_mode"); }
  void set_cursor(TextPosition) override { calls_.push_back("set_cursor"); }

 private:
  std::vector<std::string>& calls_;
};

class SnapshotDisplayTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory,
  // which the destructor removes with its contents after each test.
  SnapshotDisplayTest()
      : directory_(std::filesystem::temp_directory_path() /
                   ("zant_snapshot_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(directory_);
  }
  ~SnapshotDisplayTest() override { std::filesystem::remove_all(directory_); }

  // Builds the name alone and creates nothing, so "missing/page.png" points into a folder that
  // does not exist.
  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  std::vector<std::uint8_t> file_bytes(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    // A file that could not be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path directory_;
};

// The wrapped display still sees every call, and the file holds the last page shown,
// not the first.
TEST_F(SnapshotDisplayTest, PassesEveryCallOnAndWritesTheLastPageShown) {
  std::vector<std::string> calls;
  RecordingDisplay recording(calls);
  SnapshotDisplay display(recording, path("page.png"));
  EXPECT_EQ(display.video_state().mode, VideoMode::monochrome_text_80x25);
  EXPECT_EQ(display.display_kind().adapter, DisplayAdapter::ega);
  EXPECT_EQ(display.equipment_byte(), 0x26);
  display.clear_text_screen();
  display.enter_graphics_mode();
  display.show(Raster{});
  display.show(uneven_raster());
  // The calls from here on come after the last page and must not lose it, since the snapshot is
  // written after them.
  display.set_video_mode(VideoState{});
  display.set_cursor(TextPosition{});
  display.set_equipment_byte(0x20);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"clear_text_screen", "enter_graphics_mode", "show", "show",
                                      "set_video_mode", "set_cursor", "set_equipment_byte"}));

  EXPECT_TRUE(display.write_snapshot().ok());
  DecodedPng decoded;
  ASSERT_TRUE(decode_png(file_bytes(path("page.png")), decoded));
  EXPECT_TRUE(rasters_equal(decoded.raster, uneven_raster()));
}

// Every way of not writing says so in one line, naming the file.
TEST_F(SnapshotDisplayTest, SaysWhyNoSnapshotWasWritten) {
  struct Case {
    std::string file;
    bool page_shown;
    std::string reason;
  };
  // The first path is writable, so the lack of a page is what fails. The second has no parent
  // folder. Linux's /dev/full opens normally but refuses the data with ENOSPC, which buffered
  // output may meet only when it is flushed or closed.
  const Case cases[] = {
      {path("page.png"), false, "no graphics page was shown"},
      {path("missing/page.png"), true, "No such file or directory"},
      {"/dev/full", true, "No space left on device"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    RecordingDisplay recording(calls);
    SnapshotDisplay display(recording, c.file);
    if (c.page_shown) display.show(uneven_raster());
    const Result<void> written = display.write_snapshot();
    ASSERT_FALSE(written.ok()) << c.file;
    const std::string& complaint = written.reason();
    EXPECT_NE(complaint.find(c.file), std::string::npos) << complaint;
    EXPECT_NE(complaint.find(c.reason), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find('\n'), std::string::npos) << complaint;
  }
}

}  // namespace
}  // namespace zant::host
