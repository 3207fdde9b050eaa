// Displays that show the page to nobody.
//
// `offscreen`: a colour display that can show the graphics mode and keeps what it was
// shown, for snapshots and benchmarks. `none`: a monochrome text display without the
// graphics mode. Neither draws anything; both leave the terminal alone.
//
// Implements [x] VideoService [ ] KeyboardService (pairs with TerminalKeyboard)
#pragma once

#include <optional>

#include "platform/platform.hpp"

namespace zant::host {

class HeadlessDisplay final : public VideoService {
 public:
  enum class Kind { offscreen, none };
  explicit HeadlessDisplay(Kind kind);

  VideoState video_state() override { return start_up_; }
  DisplayKind display_kind() override;
  std::uint8_t equipment_byte() override { return equipment_; }
  void set_equipment_byte(std::uint8_t value) override { equipment_ = value; }
  void clear_text_screen() override {}
  void enter_graphics_mode() override {}
  void show(const Raster& raster) override { (void)raster; }
  void set_video_mode(const VideoState& state) override { (void)state; }
  void set_cursor(TextPosition position) override { (void)position; }

 private:
  Kind kind_;
  VideoState start_up_{};
  std::uint8_t equipment_ = 0;
};

}  // namespace zant::host
