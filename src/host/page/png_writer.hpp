// A PNG encoder for the page: grey, one bit a pixel, 1 white and 0 black, which is the
// raster's own layout; and grey with opacity, for icons made from it. Compressed with
// zlib; no PNG library needed. Every encoder gives no file (an empty one) when zlib
// cannot be had.
//
// Implements [x] packed rows -> PNG file bytes [ ] writing files (snapshot_display)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/raster.hpp"

namespace zant::host {

// How hard zlib tries: the smallest file (for files kept), or the quickest (for an image
// sent to a terminal and drawn at once, where the time counts and a few bytes do not).
enum class PngEffort : std::uint8_t { smallest, quickest };

// The PNG file of an image `width_px` x `height_px` whose rows are given packed, eight
// pixels to a byte with the leftmost in bit 7, `row_bytes` bytes a row one after the
// other. Empty when the sizes do not fit the bytes or the compressor fails.
std::vector<std::uint8_t> encode_two_colour_png(int width_px, int height_px, std::size_t row_bytes,
                                                std::span<const std::uint8_t> rows,
                                                PngEffort effort = PngEffort::smallest);

// A grey image with an alpha channel, two bytes a pixel (grey, then opacity), rows one
// after the other: for icons. Empty when the sizes do not fit the bytes.
std::vector<std::uint8_t> encode_grey_alpha_png(int width_px, int height_px,
                                                std::span<const std::uint8_t> pixels);

// Why an encoder above gave no file, in a few words: that zlib cannot be had (in a build
// that opens it at the first PNG), else that the compressor failed.
std::string png_encoder_failure();

// The raster as a 640 x 200 PNG file.
std::vector<std::uint8_t> encode_png(const Raster& raster);

}  // namespace zant::host
