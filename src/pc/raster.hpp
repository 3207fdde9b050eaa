// The packed raster of the 640 x 200 two-colour mode, and the one place that knows how
// its bytes are laid out: 200 pixel lines of 80 bytes, eight pixels to a byte, bit 7 the
// leftmost pixel, colour 1 a set bit. (The PC interleaves even and odd lines in video
// memory; that is the display's business, not the program's.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/types.hpp"

namespace zant {

inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 200;

class Raster {
 public:
  static constexpr int kBytesPerRow = kScreenWidthPx / 8;
  static constexpr std::size_t kSizeBytes =
      static_cast<std::size_t>(kBytesPerRow) * kScreenHeightPx;

  // One pixel (x 0 to 639, y 0 to 199): 0 or 1.
  int pixel(int x_px, int y_px) const {
    return (bytes_[index(x_px, y_px)] & bit_of(x_px)) != 0 ? 1 : 0;
  }
  void set_pixel(int x_px, int y_px, int colour) {
    write_masked(bytes_[index(x_px, y_px)], bit_of(x_px), colour);
  }
  // Sets the pixels x_first to x_last (inclusive, x_first <= x_last, both on the raster)
  // of one pixel line to a colour: a masked first byte, whole bytes, a masked last byte.
  void fill_pixel_run(int y_px, int x_first_px, int x_last_px, int colour);

  // The eight pixels of pixel line y under text column `column` (0 to 79).
  std::uint8_t eight_pixels(int y_px, int column) const { return bytes_[at(y_px, column)]; }
  void set_eight_pixels(int y_px, int column, std::uint8_t bits) {
    bytes_[at(y_px, column)] = bits;
  }
  // The bytes of one pixel line, and of `count` consecutive lines from `y_px` on.
  std::span<std::uint8_t, kBytesPerRow> row(int y_px) {
    return std::span<std::uint8_t, kBytesPerRow>(bytes_.data() + at(y_px, 0), kBytesPerRow);
  }
  std::span<const std::uint8_t, kBytesPerRow> row(int y_px) const {
    return std::span<const std::uint8_t, kBytesPerRow>(bytes_.data() + at(y_px, 0), kBytesPerRow);
  }
  std::span<std::uint8_t> rows(int y_px, int count) {
    return {bytes_.data() + at(y_px, 0), static_cast<std::size_t>(count) * kBytesPerRow};
  }

  // Every byte, line after line.
  std::span<const std::uint8_t, kSizeBytes> bytes() const { return bytes_; }
  std::span<std::uint8_t, kSizeBytes> bytes() { return bytes_; }
  void fill(std::uint8_t value) { bytes_.fill(value); }

  friend bool operator==(const Raster&, const Raster&) = default;

 private:
  static constexpr std::size_t at(int y_px, int column) {
    return static_cast<std::size_t>(y_px) * kBytesPerRow + static_cast<std::size_t>(column);
  }
  static constexpr std::size_t index(int x_px, int y_px) { return at(y_px, x_px / 8); }
  static constexpr std::uint8_t bit_of(int x_px) {
    return static_cast<std::uint8_t>(0x80u >> (x_px % 8));
  }
  static void write_masked(std::uint8_t& byte, std::uint8_t mask, int colour) {
    byte = static_cast<std::uint8_t>(colour != 0 ? (byte | mask) : (byte & ~mask));
  }

  std::array<std::uint8_t, kSizeBytes> bytes_{};
};

}  // namespace zant
