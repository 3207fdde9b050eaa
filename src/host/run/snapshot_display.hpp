// Keeps the last graphics page a display showed and writes it, when the run is over,
// to a PNG file (640 x 200, one bit per pixel, white on black), whichever display
// showed it.
//
// Implements [x] VideoService, as a wrapper that passes every call on to the display
// it wraps and keeps what is shown [x] PNG files   Pairs with any display.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/result.hpp"
#include "platform/forwarding.hpp"

namespace zant::host {

// Writes the raster to a PNG file; why it could not, in one line, when it could not.
Result<void> write_png_file(const std::string& path, const Raster& raster);

class SnapshotDisplay final : public ForwardingVideoService {
 public:
  // `shown_on` outlives the snapshot.
  SnapshotDisplay(VideoService& shown_on, std::string path);

  void show(const Raster& raster) override;

  // Writes the last page shown; why not, in one line, when there was none or the file
  // could not be written.
  Result<void> write_snapshot() const;

 private:
  std::string path_;
  std::optional<Raster> last_shown_;
};

}  // namespace zant::host
