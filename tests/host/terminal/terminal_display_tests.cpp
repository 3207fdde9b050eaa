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
#include "support/host/fake_tmux.hpp"
#include "support/run_program.hpp"

namespace zant::host {
namespace {

// The Calendar's page of the 22nd, as its raster.
Raster calendar_raster() {
  zant::testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  fake.type('a', 0x1E);
  EXPECT_EQ(zant::testing::run_calendar(fake), 0);
  EXPECT_TRUE(fake.shown_raster.has_value());
  return fake.shown_raster ? *fake.shown_raster : Raster{};
}

// The display on a pseudo-terminal of the test's size, with a tmux of the test's own on
// the PATH; the test drains what the display writes.
class TerminalDisplayTest : public testing::FakeTmux {
 protected:
  void SetUp() override {
    FakeTmux::SetUp();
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
    make_display(cells);
  }
  void make_display(const TerminalGraphicsSettings& settings) {
    display_ =
        std::make_unique<TerminalDisplay>(*screen_, *reader_, settings, CharacterSet{true, {}});
  }
  void TearDown() override {
    display_.reset();
    screen_.reset();
    reader_.reset();
    session_.reset();  // closes the slave
    drain();
    close(master_);
    FakeTmux::TearDown();
  }
  void resize(int rows, int columns) {
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0,
                       0};
    ASSERT_EQ(ioctl(slave_, TIOCSWINSZ, &size), 0);
  }
  // Reads what the display wrote, so that its writes never wait.
  std::string drain() const {
    pollfd watch{master_, POLLIN, 0};
    char bytes[4096];
    std::string drained;
    for (ssize_t got = 0; poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN) != 0 &&
                          (got = read(master_, bytes, sizeof bytes)) > 0;) {
      drained.append(bytes, static_cast<std::size_t>(got));
    }
    return drained;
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

// Inside tmux the page is written as cells before tmux is asked about the pane (a search
// of the PATH and a process of its own), and the pixels follow once it has replied. A
// wrong display runs tmux as it enters the graphics mode, before anything is drawn.
TEST_F(TerminalDisplayTest, TmuxIsAskedOnceTheCellsAreWritten) {
  reply_with("sleep 0.2; echo '0 1 1 1 0 0'");
  TerminalGraphicsSettings inside_tmux;
  inside_tmux.multiplexer = Multiplexer::tmux;
  inside_tmux.tmux_pane = "%1";
  make_display(inside_tmux);
  display_->clear_text_screen();
  display_->enter_graphics_mode();
  EXPECT_TRUE(reader_->tmux_pane_reply().done) << "tmux was asked before the page was drawn";
  display_->show(calendar_raster());
  EXPECT_NE(drain().find("PRESS ANY KEY TO CONTINUE"), std::string::npos);
  EXPECT_FALSE(reader_->tmux_pane_reply().done) << "tmux was not asked once the page was drawn";
}

// A locale whose name says UTF-8 is taken up only once the page is out. Where it writes
// another set (it is not installed), the page is drawn again in the terminal's line
// drawing; where it bears the name out, the page stays as it was drawn. Either way it is
// taken up once.
TEST_F(TerminalDisplayTest, TheLocaleIsTakenUpOnceThePageIsOut) {
  const Raster page = calendar_raster();
  for (const bool locale_writes_utf8 : {false, true}) {
    int taken_up = 0;
    TerminalGraphicsSettings cells;
    cells.choice = GraphicsChoice::cells;
    display_ = std::make_unique<TerminalDisplay>(*screen_, *reader_, cells,
                                                 CharacterSet{true, [&] {
                                                                ++taken_up;
                                                                return locale_writes_utf8;
                                                              }});
    display_->clear_text_screen();
    display_->enter_graphics_mode();
    EXPECT_EQ(taken_up, 0) << "taken up before the page was drawn";
    display_->show(page);
    const std::string written = drain();
    const std::size_t utf8_corner = written.find("\xe2\x94\x8c");  // the frame's corner
    const std::size_t line_drawing = written.find("\x1b(0");
    EXPECT_NE(utf8_corner, std::string::npos) << "the first page is not in UTF-8";
    if (locale_writes_utf8) {
      EXPECT_EQ(line_drawing, std::string::npos) << "drawn again in the line drawing";
    } else {
      ASSERT_NE(line_drawing, std::string::npos) << "not drawn again in the line drawing";
      EXPECT_GT(line_drawing, utf8_corner) << "the line drawing came first";
    }
    display_->show(page);
    EXPECT_EQ(drain().find("PRESS ANY KEY"), std::string::npos) << "drawn again unchanged";
    EXPECT_EQ(taken_up, 1);
    display_.reset();
    drain();
  }
}

}  // namespace
}  // namespace zant::host
