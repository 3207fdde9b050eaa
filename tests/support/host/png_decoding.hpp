// Decodes PNG files with libpng's reader, independently of how the writer made them.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/raster.hpp"

namespace zant::host::testing {

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  // The rows as the file stores them after unfiltering, packed, one after the other.
  std::vector<std::uint8_t> rows;
  // The rows as a raster, when the image is 640 x 200 of depth 1.
  Raster raster{};
};

// False when libpng refuses the bytes.
bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedPng& out);

// PNG's colour type of a grey image.
inline constexpr int kPngGrey = 0;

}  // namespace zant::host::testing
