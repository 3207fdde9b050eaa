// The page on the controlling terminal (/dev/tty), whatever the standard input and
// output are: as its 640 x 200 pixels in a terminal that draws images (TerminalPixels),
// else as 80 x 25 cells, one terminal cell per 8 x 8 text cell of the raster.
//
// The start-up text mode is the run's screen on the terminal (TerminalScreen): taken
// at the first clear, on the alternate screen where the terminal has one, and given
// back at every end, so that the user's screen is as it was. The graphics mode hides
// the cursor and shows the page there when the program first waits. Entering it the
// first time finds out whether the terminal shows pixels; where it does not, or where
// the page does not fit in its pixels, the cells show the page in the terminal's own
// colours, what a cell shows being CellReading's reading of it: centred in a terminal
// larger than 80 x 25, as the pixels are; in a smaller one without some of its empty
// rows and blank columns, then clipped, never wrapped (see cell_drawing.hpp). A page
// that its cells' terminal cut at the right (narrower than every text and line need) is
// told of after the run, in a note that says how many columns it needs. The page is
// drawn again when it changed and when the terminal is resized, at the new size, as
// pixels or cells as it now fits.
//
// Implements [x] VideoService (a colour display: the defaults' start-up state, kind and
// equipment byte) [ ] KeyboardService (pairs with TerminalKeyboard on the same
// TerminalReader)
// Missing [ ] a resize redrawn while the keys come from a redirected standard input: the
// run waits in its read of it, so the page is not drawn at the new size until the run
// ends
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/terminal/terminal_pixels.hpp"
#include "host/terminal/terminal_reader.hpp"
#include "host/terminal/terminal_screen.hpp"
#include "platform/platform.hpp"

namespace zant::host {

// How the user's locale writes its characters: in UTF-8 or not (then the cells' lines
// are drawn with the terminal's line-drawing set). Where that is told by the locale's
// name alone, `check` takes the locale up and says what it really writes; it runs once
// the first page is out, since taking the locale up can take longer than drawing the
// page, and a check that disagrees draws the page again.
struct CharacterSet {
  bool utf8 = true;
  std::function<bool()> check;  // none where `utf8` is known
};

class TerminalDisplay final : public VideoService {
 public:
  // How the terminal shows the page, when that was found out before the display was made:
  // its pixels, or nothing for the cells.
  using FoundOut = std::optional<TerminalPixels>;

  // `characters`: how the user's locale writes its characters. `found_out`: how the
  // terminal shows the page, where it was found out beforehand, on `screen`. The screen
  // and the reader outlive the display.
  TerminalDisplay(TerminalScreen& screen, TerminalReader& reader, TerminalGraphicsSettings graphics,
                  CharacterSet characters, std::optional<FoundOut> found_out = std::nullopt);
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void clear_text_screen() override;
  void enter_graphics_mode() override;
  void show(const Raster& raster) override;
  void set_video_mode(const VideoState& state) override;
  void set_cursor(TextPosition position) override;

  // Where the page was last drawn as cells cut at the right: the line that says how
  // many columns it needs, for after the run.
  std::optional<std::string> note_after_run() const;

 private:
  // A page drawn as cells in fewer columns than it needs.
  struct CutPage {
    int columns = 0;
    int needed = 0;
  };

  void draw(const Raster& raster, bool resized);
  // Draws the page unless the terminal shows it as it is already.
  void draw_if_changed(const Raster& raster, bool resized);
  // Asks tmux about the program's pane, on its own, or finds out without it where tmux
  // cannot be run.
  void ask_tmux_about_pane();
  // Finds out how the page is shown once tmux has replied, when it had to be asked.
  void find_out_pixels_when_answered();
  // Asks the terminal, given what tmux said of the pane where it was asked.
  void open_pixels(const std::optional<TmuxPane>& pane);
  void draw_as_cells(const Raster& raster);
  // Runs the character set's check, once; whether it changed what the cells are.
  bool check_characters();

  TerminalScreen& screen_;
  TerminalReader& reader_;
  TerminalGraphicsSettings graphics_;
  bool utf8_ = true;
  std::function<bool()> check_characters_;  // until it has run
  bool in_graphics_mode_ = false;
  bool asked_ = false;                    // whether pixels_ was found out
  bool tmux_to_ask_ = false;              // tmux is to be asked once the cells are shown
  bool asking_tmux_ = false;              // while tmux is asked about the pane
  std::optional<TerminalPixels> pixels_;  // when the terminal shows pixels
  bool showing_pixels_ = false;
  std::optional<Raster> drawn_;  // what the terminal shows now
  std::optional<CutPage> cut_;   // when what it shows now is the cells, cut at the right
};

}  // namespace zant::host
