#include "pc/raster.hpp"

#include <algorithm>

namespace zant {

void Raster::fill_pixel_run(int y_px, int x_first_px, int x_last_px, int colour) {
  const std::size_t first_byte = index(x_first_px, y_px);
  const std::size_t last_byte = index(x_last_px, y_px);
  // Bits from x_first to the end of its byte, and from the start of the last byte to x_last.
  const auto head_mask = static_cast<std::uint8_t>(0xFFu >> (x_first_px % 8));
  const auto tail_mask = static_cast<std::uint8_t>(0xFFu << (7 - x_last_px % 8));
  if (first_byte == last_byte) {
    write_masked(bytes_[first_byte], static_cast<std::uint8_t>(head_mask & tail_mask), colour);
    return;
  }
  write_masked(bytes_[first_byte], head_mask, colour);
  const auto fill = static_cast<std::uint8_t>(colour != 0 ? 0xFF : 0x00);
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(first_byte + 1),
            bytes_.begin() + static_cast<std::ptrdiff_t>(last_byte), fill);
  write_masked(bytes_[last_byte], tail_mask, colour);
}

}  // namespace zant
