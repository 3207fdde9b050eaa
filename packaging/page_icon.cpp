// Makes the program's icons from its own page: runs the Calendar on a machine that
// shows the page to nobody and keeps it (dated 22 September 2009, the "Autumn" day),
// then scales it, in the 4:3 shape a monitor of the time gave it, into square icons
// with transparent bars above and below.
//
// Usage: zant_page_icon <directory>   writes <directory>/<N>x<N>/apps/zant.png for each
// icon size N.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "calendar/calendar.hpp"
#include "host/common/page_geometry.hpp"
#include "host/common/png_writer.hpp"
#include "platform/null_platform.hpp"
#include "runtime/start_up.hpp"

namespace {

constexpr int kIconSizes[] = {48, 64, 128, 256};
// Samples a side of each icon pixel, so that a line of one page pixel shows as grey
// rather than vanishing between samples.
constexpr int kSamples = 4;

// The do-nothing machine, keeping the last page shown; a key ends the wait at once.
class PageKeeper final : public zant::NullPlatform {
 public:
  void show(const zant::Raster& raster) override { page = raster; }
  zant::KeyAvailability keystroke_waiting() override { return zant::KeyAvailability::waiting; }
  zant::Keystroke take_keystroke() override { return zant::Keystroke{' ', 0x39}; }

  std::optional<zant::Raster> page;
};

std::vector<std::uint8_t> icon_pixels(const zant::Raster& page, int size) {
  using zant::host::PixelRect;
  const PixelRect place =
      zant::host::page_rect_in_window({size, size}, zant::host::PixelShape::tall);
  std::vector<std::uint8_t> pixels(2 * static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = place.y_px; y < place.y_px + place.height_px; ++y) {
    for (int x = place.x_px; x < place.x_px + place.width_px; ++x) {
      int lit = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const int page_x = ((x - place.x_px) * kSamples + sx) * zant::kScreenWidthPx /
                             (place.width_px * kSamples);
          const int page_y = ((y - place.y_px) * kSamples + sy) * zant::kScreenHeightPx /
                             (place.height_px * kSamples);
          lit += page.pixel(page_x, page_y);
        }
      }
      const auto at = 2 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                           static_cast<std::size_t>(x));
      // Lines brightened a little: at icon sizes a line covers only part of a pixel.
      const int grey = std::min(255, lit * 255 * 2 / (kSamples * kSamples));
      pixels[at] = static_cast<std::uint8_t>(grey);
      pixels[at + 1] = 255;
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zant_page_icon <directory>\n", stderr);
    return 2;
  }
  PageKeeper machine;
  zant::Platform platform = machine.platform();
  if (zant::start_up(platform, zant::kCalendarModule) != 0 || !machine.page) {
    std::fputs("zant_page_icon: the page was not drawn\n", stderr);
    return 1;
  }
  for (const int size : kIconSizes) {
    const std::filesystem::path directory = std::filesystem::path(argv[1]) /
                                            (std::to_string(size) + "x" + std::to_string(size)) /
                                            "apps";
    std::filesystem::create_directories(directory);
    const std::vector<std::uint8_t> png =
        zant::host::encode_grey_alpha_png(size, size, icon_pixels(*machine.page, size));
    std::ofstream out(directory / "zant.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
      std::fprintf(stderr, "zant_page_icon: cannot write %s\n", (directory / "zant.png").c_str());
      return 1;
    }
  }
  return 0;
}
