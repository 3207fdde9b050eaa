// The page in the console: 80 x 25 cells, one console cell per 8 x 8 text cell of the
// raster, on the console of the process (CONIN$ and CONOUT$), whatever the standard
// handles are.
//
// The start-up text mode is the console as it is; clearing it clears the console's
// visible window. The graphics mode is the page's own screen buffer with the cursor
// hidden, entered when the program enters the mode; setting the text mode again at the
// end leaves it, so the console is as it was, cleared. What a cell shows is
// CellClassifier's reading of it, the lines as box-drawing characters, written as the
// cells themselves (WriteConsoleOutputW) in the console's own colours: no terminal
// sequence can wrap or scroll the page, and no code page comes into it. The page is
// drawn again whenever the console's window changes size, and is clipped in one
// smaller than 80 x 25.
//
// Implements [x] VideoService (a colour display: the defaults' start-up state, kind and
// equipment byte) [ ] KeyboardService (pairs with ConsoleKeyboard on the same
// ConsoleSession)
#pragma once

#include <memory>
#include <optional>

#include "host/common/page_geometry.hpp"
#include "host/windows/console_session.hpp"
#include "platform/platform.hpp"

namespace zant::host {

class ConsoleDisplay final : public VideoService {
 public:
  explicit ConsoleDisplay(std::shared_ptr<ConsoleSession> session);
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
  void draw(const Raster& raster, CellSize size);

  std::shared_ptr<ConsoleSession> session_;
  std::optional<Raster> drawn_;  // what the console shows now
  CellSize drawn_size_;
  WORD colours_ = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
};

}  // namespace zant::host
