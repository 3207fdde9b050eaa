#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "host/terminal/terminal_display.hpp"
#include "support/fake_platform.hpp"
#include "support/run_program.hpp"

namespace zant::host {
namespace {

// The Calendar's page of the 22nd, as its raster.
Raster calendar_raster() {
  testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  fake.type('a', 0x1E);
  EXPECT_EQ(testing::run_calendar(fake), 0);
  EXPECT_TRUE(fake.shown_raster.has_value());
  return fake.shown_raster ? *fake.shown_raster : Raster{};
}

// The display's cells on a pseudo-terminal of the test's size; the test drains what the
// display writes.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    resize(25, 80);
    Result<TerminalDescription> description =
        TerminalDescription::load(std::string("xterm"), slave_);
    ASSERT_TRUE(description.ok()) << description.reason();
    session_ = std::make_unique<TerminalSession>(slave_);
    reader_ = std::make_unique<TerminalReader>(*session_);
    screen_ = std::make_unique<TerminalScreen>(slave_, std::move(description.value()), nullptr);
    TerminalGraphicsSettings cells;
    cells.choice = GraphicsChoice::cells;
    display_ = std::make_unique<TerminalDisplay>(*screen_, *reader_, cells, true);
  }
  void TearDown() override {
    display_.reset();
    screen_.reset();
    reader_.reset();
    session_.reset();  // closes the slave
    drain();
    close(master_);
  }
  void resize(int rows, int columns) {
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0,
                       0};
    ASSERT_EQ(ioctl(slave_, TIOCSWINSZ, &size), 0);
  }
  // Reads what the display wrote, so that its writes never wait.
  void drain() const {
    pollfd watch{master_, POLLIN, 0};
    char bytes[4096];
    while (poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN) != 0 &&
           read(master_, bytes, sizeof bytes) > 0) {
    }
  }
  // The page shown at the terminal's size now.
  void show(const Raster& page) {
    display_->show(page);
    drain();
  }

  int master_ = -1;
  int slave_ = -1;
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalReader> reader_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<TerminalDisplay> display_;
};

// A page that the terminal cut at the right is told of after the run, with the columns
// it needs (60 on the 22nd), as long as the page last drawn was cut; one that fit,
// without some of its blank columns or whole, is not. A wrong display cuts the page
// silently, or tells of a cut the user no longer saw once the terminal was made wider.
TEST_F(TerminalDisplayTest, APageCutAtTheRightIsToldOfAfterTheRun) {
  const Raster page = calendar_raster();
  display_->clear_text_screen();
  display_->enter_graphics_mode();
  drain();
  struct Step {
    int columns;
    std::optional<std::string> note;
  };
  const Step steps[] = {
      {80, std::nullopt},
      {60, std::nullopt},
      {59, "the page needs 60 columns; the terminal had 59"},
      {20, "the page needs 60 columns; the terminal had 20"},
      {72, std::nullopt},
      {1, "the page needs 60 columns; the terminal had 1"},
  };
  for (const Step& step : steps) {
    resize(25, step.columns);
    ASSERT_EQ(std::raise(SIGWINCH), 0);  // the resize that has the page drawn anew
    show(page);
    EXPECT_EQ(display_->note_after_run(), step.note) << step.columns << " columns";
  }
}

}  // namespace
}  // namespace zant::host
