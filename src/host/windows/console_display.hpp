// The page in the console: 80 x 25 cells, one console cell per 8 x 8 text cell of the
// raster, drawn with virtual-terminal sequences on the console's own screen (CONOUT$),
// whatever the standard handles are.
//
// The start-up text mode is the console as it is; clearing it clears the console's
// visible window. The graphics mode is the console's alternate screen with the cursor
// hidden and UTF-8 output, entered when the program enters the mode; setting the text
// mode again at the end leaves it, so the console is as it was, cleared, its modes and
// code page its own again. What a cell shows is CellClassifier's reading of it, the
// lines as box-drawing characters. The page is drawn again whenever the console's
// window changes size, and is clipped, never wrapped, in one smaller than 80 x 25.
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
  CellSize window_size() const;
  void draw(const Raster& raster, CellSize size);

  std::shared_ptr<ConsoleSession> session_;
  std::optional<Raster> drawn_;  // what the console shows now
  CellSize drawn_size_;
};

// The UTF-8 bytes of one character.
std::string utf8_of_character(char32_t character);

}  // namespace zant::host
