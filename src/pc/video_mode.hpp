// The PC's video modes and the equipment byte's initial-video setting.
#pragma once

#include <cstdint>

namespace zant {

// The BIOS video modes a run can meet. The page is drawn in `graphics_640x200`; every
// display that can show it starts in `colour_text_80x25`, and one that cannot in
// `monochrome_text_80x25`.
enum class VideoMode : std::uint8_t {
  grey_text_40x25 = 0,
  colour_text_40x25 = 1,
  grey_text_80x25 = 2,
  colour_text_80x25 = 3,
  colour_graphics_320x200 = 4,
  grey_graphics_320x200 = 5,
  graphics_640x200 = 6,
  monochrome_text_80x25 = 7,
};

// Text modes are 0 to 3 and 7; every other video mode is a graphics mode.
constexpr bool is_text_mode(VideoMode mode) {
  const auto number = static_cast<std::uint8_t>(mode);
  return number <= 3 || mode == VideoMode::monochrome_text_80x25;
}

// The BIOS mode number, as a report or a trace shows it.
constexpr int mode_number(VideoMode mode) {
  return static_cast<int>(mode);
}

// Equipment bytes with nothing but the initial video mode set (bits 4 and 5): 80 x 25
// colour (10) or 80 x 25 monochrome (11).
inline constexpr std::uint8_t kColourEquipment = 0x20;
inline constexpr std::uint8_t kMonochromeEquipment = 0x30;

}  // namespace zant
