// The page as pixels on the run's screen (TerminalScreen), in a terminal that draws
// sixel or kitty images, directly or through tmux's passthrough.
//
// open() finds out, once, whether the terminal is to show the page as pixels: by the
// setting, by what tmux said about the pane where the program runs inside tmux (asked
// beforehand, see needs_tmux_pane()), and by asking the terminal its graphics query.
// It asks nothing when the setting forces cells, when tmux lets no image through, or
// when a forced sixel or kitty has the window's size in pixels already.
//
// draw() shows the page at the size the terminal has now: the screen cleared, the image
// centred at the largest size the fit allows, in exact black and white. It draws nothing
// and says so when the page does not fit, and the display shows the cells instead. The
// sequences that undo what the images need (DECSDM reset, kitty's image deleted) are kept
// with the screen for every end, a fatal signal's included.
//
// Implements [x] finding out [x] drawing sixel and kitty images, through tmux too
// [ ] the cells (TerminalDisplay)   Pairs with TerminalDisplay, TerminalScreen.
// Missing [ ] a stop (SIGTSTP) in the middle of an image: the image's control string is
// not ended, so that after `fg` its rest shows as text until the page is drawn again
#pragma once

#include <optional>
#include <string>

#include "host/run/options.hpp"
#include "host/terminal/terminal_reader.hpp"
#include "host/terminal/terminal_screen.hpp"
#include "host/vt/graphics_query.hpp"
#include "host/vt/page_placement.hpp"
#include "host/vt/text_area.hpp"
#include "host/vt/tmux.hpp"
#include "pc/raster.hpp"

namespace zant::host {

// What the run's settings and environment say about the terminal's graphics.
struct TerminalGraphicsSettings {
  GraphicsChoice choice = GraphicsChoice::automatic;
  PixelShape shape = PixelShape::tall;
  Multiplexer multiplexer = Multiplexer::none;
  std::optional<std::string> tmux_pane;      // $TMUX_PANE
  std::optional<std::string> terminal_type;  // $TERM
};

class TerminalPixels {
 public:
  // How the image reaches the terminal.
  struct Route {
    bool through_tmux = false;             // wrapped in tmux's passthrough
    CellOffset origin;                     // the pane's place in the outer terminal
    std::optional<std::string> tmux_pane;  // to ask again where the pane is after a resize
  };

  // Whether open() must be told about the tmux pane the program runs in.
  static bool needs_tmux_pane(const TerminalGraphicsSettings& settings);
  // Nothing when the page is to be shown as cells. `pane`: what tmux said about the
  // program's pane, where it runs inside tmux (nothing when tmux did not reply). The
  // terminal is asked through `reader`.
  static std::optional<TerminalPixels> open(TerminalScreen& screen, TerminalReader& reader,
                                            const TerminalGraphicsSettings& settings,
                                            const std::optional<TmuxPane>& pane);
  // open(), after asking tmux about the pane first and waiting for its reply, where
  // the program runs inside tmux.
  static std::optional<TerminalPixels> find_out(TerminalScreen& screen, TerminalReader& reader,
                                                const TerminalGraphicsSettings& settings);

  // The screen outlives the pixels.
  TerminalPixels(TerminalScreen& screen, PixelProtocol protocol, const TerminalReplies& replies,
                 PixelSize cell, PixelShape shape, Route route);

  PixelProtocol protocol() const { return protocol_; }
  // Clears the screen and draws the page; false, with nothing written, when it does not
  // fit. `resized`: the terminal changed size since the last draw.
  bool draw(const Raster& page, bool resized);
  // Takes the image away, before the page is shown otherwise.
  void take_away();

 private:
  std::string for_terminal(std::string bytes) const;
  std::string image_bytes(const Raster& page, const PagePlacement& placement) const;

  TerminalScreen* screen_;
  PixelProtocol protocol_;
  TerminalReplies replies_;
  PixelSize cell_;
  PixelShape shape_;
  Route route_;
};

}  // namespace zant::host
