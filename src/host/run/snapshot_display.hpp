// Keeps the last graphics page a display showed and writes it, when the run is over,
// to a PNG file (640 x 200, one bit per pixel, white on black), whichever display
// showed it, or the page a console would have shown instead (console_view.hpp). Keeps
// what the display answered at the start of the run too, for that console's display.
//
// Implements [x] VideoService, as a wrapper that passes every call on to the display
// it wraps and keeps what is shown [x] PNG files   Pairs with any display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/console_view.hpp"
#include "host/run/result.hpp"
#include "platform/forwarding.hpp"

namespace zant::host {

// Writes the raster to a PNG file; why it could not, in one line, when it could not.
Result<void> write_png_file(const std::string& path, const Raster& raster);

class SnapshotDisplay final : public ForwardingVideoService {
 public:
  // `shown_on` outlives the snapshot.
  SnapshotDisplay(VideoService& shown_on, std::string path);

  VideoState video_state() override;
  DisplayKind display_kind() override;
  std::uint8_t equipment_byte() override;
  void show(const Raster& raster) override;

  // The display's first answers: its state, its kind and the equipment byte.
  const DisplayFacts& facts() const { return facts_; }
  // Writes `page`, or without one the last page shown; why not, in one line, when there
  // was none or the file could not be written.
  Result<void> write_snapshot(const std::optional<Raster>& page = std::nullopt) const;

 private:
  std::string path_;
  std::optional<Raster> last_shown_;
  DisplayFacts facts_;
  bool state_kept_ = false;
  bool kind_kept_ = false;
  bool equipment_kept_ = false;
};

}  // namespace zant::host
