// Makes the program's icons from its own page: runs the Calendar on a machine that
// shows the page to nobody and keeps it (dated 22 September 2009, the "Autumn" day),
// then draws it, in the 4:3 shape a monitor of the time gave it, into square icons
// with transparent bars above and below, legible at each size (page_icon.hpp).
//
// Usage: zant_page_icon <directory>   writes <directory>/<N>x<N>/apps/io.github.zant.png
// for each icon size N of a desktop, and <directory>/zant.ico, the Windows icon, whose
// images are PNG files (as Windows reads them since Vista).
#include "host/page/page_icon.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "calendar/calendar.hpp"
#include "host/page/png_writer.hpp"
#include "platform/null_platform.hpp"
#include "runtime/start_up.hpp"

namespace {

// The desktop's icons are named by the application's id, as the desktop entry and the
// AppStream metadata are.
constexpr const char* kIconFileName = "io.github.zant.png";
// Each drawn at its own size: a desktop that scales a larger one down to a panel's 16 or
// 24 pixels would blur the grid away.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kWindowsIconSizes[] = {16, 24, 32, 48, 64, 256};

// The do-nothing machine, keeping the last page shown; a key ends the wait at once.
class PageKeeper final : public zant::NullPlatform {
 public:
  void show(const zant::Raster& raster) override { page = raster; }
  zant::KeyAvailability keystroke_waiting() override { return zant::KeyAvailability::waiting; }
  zant::Keystroke take_keystroke() override { return zant::Keystroke{' ', 0x39}; }

  std::optional<zant::Raster> page;
};

// The icon as the PNG writer's grey and alpha bytes.
std::vector<std::uint8_t> icon_pixels(const zant::Raster& page, int size) {
  const zant::host::PageIcon icon = zant::host::draw_page_icon(page, size);
  std::vector<std::uint8_t> pixels;
  pixels.reserve(2 * icon.pixels.size());
  for (const zant::host::PageIcon::Pixel& pixel : icon.pixels) {
    pixels.push_back(pixel.grey);
    pixels.push_back(pixel.alpha);
  }
  return pixels;
}

std::vector<std::uint8_t> icon_png(const zant::Raster& page, int size) {
  return zant::host::encode_grey_alpha_png(size, size, icon_pixels(page, size));
}

void append_u16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_u32(std::vector<std::uint8_t>& out, std::size_t value) {
  append_u16(out, static_cast<unsigned>(value & 0xFFFF));
  append_u16(out, static_cast<unsigned>(value >> 16));
}

// An icon file: its header, one directory entry an image, then the images.
std::vector<std::uint8_t> windows_icon(const zant::Raster& page) {
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : kWindowsIconSizes) images.push_back(icon_png(page, size));
  std::vector<std::uint8_t> out;
  append_u16(out, 0);  // reserved
  append_u16(out, 1);  // an icon
  append_u16(out, static_cast<unsigned>(images.size()));
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = kWindowsIconSizes[i];
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));  // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.push_back(0);     // no palette
    out.push_back(0);     // reserved
    append_u16(out, 1);   // planes
    append_u16(out, 32);  // bits a pixel
    append_u32(out, images[i].size());
    append_u32(out, offset);
    offset += images[i].size();
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!bytes.empty() && out) return true;
  std::fprintf(stderr, "zant_page_icon: cannot write %s\n", path.string().c_str());
  return false;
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
    if (!write_file(directory / kIconFileName, icon_png(*machine.page, size))) return 1;
  }
  return write_file(std::filesystem::path(argv[1]) / "zant.ico", windows_icon(*machine.page)) ? 0
                                                                                              : 1;
}
