/*
 * Reads and writes pixels in a raster that packs eight to a byte, the leftmost in the highest bit.
 * A pixel is located by byte index and bit mask, and writes change only the masked bits, leaving
 * neighbours alone. Coordinates are used as given, so callers must keep them on the screen.
 */
#include "screen/graphics_screen.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/platform.hpp"

namespace zant {

namespace {

std::size_t byte_index(int x_px, int y_px) {
  return static_cast<std::size_t>(y_px * kBytesPerLine + x_px / 8);
}

// For x 10 the mask is 0x20, in byte 1 of the line.
std::uint8_t bit_of(int x_px) {
  return static_cast<std::uint8_t>(0x80u >> (x_px % 8));
}

void write_masked(std::uint8_t& byte, std::uint8_t mask, int colour) {
  byte = static_cast<std::uint8_t>(colour != 0 ? (byte | mask) : (byte & ~mask));
}

}  // namespace

bool in_graphics_mode(const GraphicsScreen& screen) {
  return screen.video_mode == kGraphicsVideoMode;
}

void set_pixel(GraphicsScreen& screen, int x_px, int y_px, int colour) {
  write_masked(screen.raster[byte_index(x_px, y_px)], bit_of(x_px), colour);
}

int pixel_at(const GraphicsScreen& screen, int x_px, int y_px) {
  return (screen.raster[byte_index(x_px, y_px)] & bit_of(x_px)) != 0 ? 1 : 0;
}

void fill_pixel_run(GraphicsScreen& screen, int y_px, int x_first_px, int x_last_px, int colour) {
  const std::size_t first_byte = byte_index(x_first_px, y_px);
  const std::size_t last_byte = byte_index(x_last_px, y_px);
  // Bits from x_first to the end of its byte, and from the start of the last byte to x_last.
  const auto head_mask = static_cast<std::uint8_t>(0xFFu >> (x_first_px % 8));
  // The cast drops what is shifted past the byte: x_last 12 shifts by 3 and gives 0xF8.
  const auto tail_mask = static_cast<std::uint8_t>(0xFFu << (7 - x_last_px % 8));
  // Both masks must apply together here, or pixels beside the run would change: x 2 to 5 gives
  // 0x3F & 0xFC = 0x3C.
  if (first_byte == last_byte) {
    write_masked(screen.raster[first_byte], static_cast<std::uint8_t>(head_mask & tail_mask),
                 colour);
    return;
  }
  write_masked(screen.raster[first_byte], head_mask, colour);
  // Whole bytes between the two ends need no mask; when the ends are adjacent bytes the range is
  // empty.
  const auto fill = static_cast<std::uint8_t>(colour != 0 ? 0xFF : 0x00);
  std::fill(screen.raster.begin() + static_cast<std::ptrdiff_t>(first_byte + 1),
            screen.raster.begin() + static_cast<std::ptrdiff_t>(last_byte), fill);
  write_masked(screen.raster[last_byte], tail_mask, colour);
}

}  // namespace zant
