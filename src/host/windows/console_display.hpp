// The page in the console: 80 x 25 cells, one console cell per 8 x 8 text cell of the
// raster, on the console of the process (CONIN$ and CONOUT$), whatever the standard
// handles are.
//
// The run takes a screen buffer of its own at its first clear (the console's alternate
// screen), so that what the console showed is left untouched, and gives it back at
// every end: the console's own screen comes back as it was. The graphics mode shows
// the page there with the cursor hidden. What a cell shows is
// CellReading's reading of it, the lines as box-drawing characters, written as the
// cells themselves (WriteConsoleOutputW) in the console's own colours: no terminal
// sequence can wrap or scroll the page, and no code page comes into it. The page is
// drawn again whenever the console's window changes size, and is clipped in one
// smaller than 80 x 25.
//
// Implements [x] VideoService (a colour display: the defaults' start-up state, kind and
// equipment byte) [ ] KeyboardService (pairs with ConsoleKeyboard on the same
// ConsoleSession)
// Missing [ ] the page as pixels in a console that draws sixel images (Windows Terminal
// 1.22 and later): the cells only
#pragma once

#include <memory>
#include <optional>

#include "host/page/page_geometry.hpp"
#include "host/windows/console_session.hpp"
#include "platform/platform.hpp"

namespace zant::host {

class ConsoleDisplay final : public VideoService {
 public:
  // The session outlives the display.
  explicit ConsoleDisplay(ConsoleSession& session);
  ~ConsoleDisplay() override;
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

  void clear_text_screen() override;
  void enter_graphics_mode() override;
  void show(const Raster& raster) override;
  void set_video_mode(const VideoState& state) override;
  void set_cursor(TextPosition position) override;

 private:
  struct CellSize {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const CellSize&, const CellSize&) = default;
  };
  CellSize window_size(HANDLE screen) const;
  void take_screen();
  void draw(const Raster& raster, CellSize size);

  ConsoleSession& session_;
  bool in_graphics_mode_ = false;
  std::optional<Raster> drawn_;  // what the console shows now
  CellSize drawn_size_;
  WORD colours_ = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
};

}  // namespace zant::host
