// Keeps the last graphics page a display showed and writes it, when the run is over,
// to a PNG file (640 x 200, one bit per pixel, white on black), whichever display
// showed it.
//
// Implements [x] VideoService, as a wrapper that passes every call on to the display
// it wraps [x] PNG writing (libpng)   Pairs with any display.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace zant::host {

// The raster as a PNG file's bytes.
std::vector<std::uint8_t> encode_png(const Raster& raster);

// Writes the raster to a PNG file; why it could not, in one line, when it could not.
std::optional<std::string> write_png_file(const std::string& path, const Raster& raster);

class SnapshotDisplay final : public VideoService {
 public:
  SnapshotDisplay(std::unique_ptr<VideoService> shown_on, std::string path);

  VideoState video_state() override { return shown_on_->video_state(); }
  DisplayKind display_kind() override { return shown_on_->display_kind(); }
  std::uint8_t equipment_byte() override { return shown_on_->equipment_byte(); }
  void set_equipment_byte(std::uint8_t value) override { shown_on_->set_equipment_byte(value); }
  void clear_text_screen() override { shown_on_->clear_text_screen(); }
  void enter_graphics_mode() override { shown_on_->enter_graphics_mode(); }
  void show(const Raster& raster) override;
  void set_video_mode(const VideoState& state) override { shown_on_->set_video_mode(state); }
  void set_cursor(TextPosition position) override { shown_on_->set_cursor(position); }

  // Writes the last page shown; why not, in one line, when there was none or the file
  // could not be written.
  std::optional<std::string> write_snapshot() const;

 private:
  std::unique_ptr<VideoService> shown_on_;
  std::string path_;
  std::optional<Raster> last_shown_;
};

}  // namespace zant::host
