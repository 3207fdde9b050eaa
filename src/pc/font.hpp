// The 8 x 8 character font of the text grid, codes 0 to 255.
#pragma once

#include <array>
#include <cstdint>

namespace zant {

// Eight pixel lines, top first; in each byte bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph_of(std::uint8_t code);

}  // namespace zant
