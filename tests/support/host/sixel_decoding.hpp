// A strict sixel decoder for checking encoders: reads one DCS ... q ... ST image the way
// a VT340-style terminal does, and refuses anything it does not know, so that a stray
// byte in an encoder's output fails the test instead of being skipped.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zant::host::testing {

struct DecodedSixel {
  std::vector<int> parameters;  // P1; P2; P3 of the DCS
  // The raster attributes " Pan ; Pad ; Ph ; Pv (zeros when absent).
  int aspect_numerator = 0;
  int aspect_denominator = 0;
  int width_px = 0;
  int height_px = 0;
  // Colour registers defined in RGB (coordinate system 2), as percentages.
  std::map<int, std::array<int, 3>> palette;
  // width_px x height_px colour registers, row after row; -1 where nothing was drawn.
  std::vector<int> pixels;
  int band_count = 0;  // graphics new lines "-" plus one

  int pixel(int x_px, int y_px) const {
    return pixels[static_cast<std::size_t>(y_px) * static_cast<std::size_t>(width_px) +
                  static_cast<std::size_t>(x_px)];
  }
};

// Decodes `bytes`, which must be exactly one sixel image with raster attributes before
// any sixel. On failure returns false with the reason in `error`: an unknown byte, a
// colour used before it was defined, a pixel drawn outside the declared size, a missing
// ST, bytes after it.
bool decode_sixel(std::string_view bytes, DecodedSixel& out, std::string& error);

}  // namespace zant::host::testing
