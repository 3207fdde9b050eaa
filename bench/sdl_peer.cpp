// The least SDL2 program that shows a 640 x 200 page in a window: the peer that
// bench/window_bench.py runs beside zant, so that zant's start is measured against
// what SDL2 itself costs on the same desktop in the same run.
//
// It opens a window surface without a renderer, expands the page (a binary PBM file,
// 640 x 200) into a surface of the window's pixel format, blits it once scaled
// nearest-neighbour onto the whole window, updates the window and waits for a key
// (repainting on expose, as a well-behaved window must). It makes the same settings
// before SDL starts as zant's window module does (no texture framebuffer, no D-Bus
// autolaunch, no compose table), so that the ratio measures what zant does beyond
// the least program, not settings either could make.
//
// Usage: sdl_peer PAGE.pbm [WIDTH HEIGHT]    (default 1280 x 960)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kPageWidthPx = 640;
constexpr int kPageHeightPx = 200;
constexpr std::size_t kPageBytes = kPageWidthPx / 8 * kPageHeightPx;

// The packed rows of a binary PBM ("P4") of the page's size; empty when it is not one.
std::vector<unsigned char> read_page(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return {};
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bits(kPageBytes);
  // "P4", the size, and one whitespace byte before the bits.
  const bool header = std::fscanf(file, "P4 %d %d", &width, &height) == 2 &&
                      width == kPageWidthPx && height == kPageHeightPx && std::fgetc(file) != EOF;
  const bool body = header && std::fread(bits.data(), 1, bits.size(), file) == bits.size();
  std::fclose(file);
  if (!body) bits.clear();
  return bits;
}

// PBM's 1 is black; the page's lit pixels are its 0 bits, shown white.
void expand_page(const std::vector<unsigned char>& bits, SDL_Surface& page) {
  const Uint32 black = SDL_MapRGB(page.format, 0, 0, 0);
  const Uint32 white = SDL_MapRGB(page.format, 0xFF, 0xFF, 0xFF);
  const auto bytes_per_pixel = static_cast<std::size_t>(page.format->BytesPerPixel);
  for (int y = 0; y < kPageHeightPx; ++y) {
    auto* out = static_cast<Uint8*>(page.pixels) + static_cast<std::size_t>(y * page.pitch);
    for (int x = 0; x < kPageWidthPx; ++x) {
      const unsigned char eight = bits[static_cast<std::size_t>(y * kPageWidthPx + x) / 8];
      const bool lit = ((eight >> (7 - x % 8)) & 1U) == 0;
      const Uint32 pixel = lit ? white : black;
      std::memcpy(out, &pixel, bytes_per_pixel);
      out += bytes_per_pixel;
    }
  }
}

int fail(const char* what) {
  std::fprintf(stderr, "sdl_peer: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: sdl_peer PAGE.pbm [WIDTH HEIGHT]\n");
    return 2;
  }
  const std::vector<unsigned char> bits = read_page(argv[1]);
  if (bits.empty()) {
    std::fprintf(stderr, "sdl_peer: %s is not a 640 x 200 binary PBM\n", argv[1]);
    return 2;
  }
  const int width_px = argc == 4 ? std::atoi(argv[2]) : 1280;
  const int height_px = argc == 4 ? std::atoi(argv[3]) : 960;

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow("sdl_peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width_px, height_px, 0);
  if (window == nullptr) return fail("SDL_CreateWindow");
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return fail("SDL_GetWindowSurface");
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(
      0, kPageWidthPx, kPageHeightPx, target->format->BitsPerPixel, target->format->format);
  if (page == nullptr) return fail("SDL_CreateRGBSurfaceWithFormat");
  expand_page(bits, *page);
  SDL_BlitScaled(page, nullptr, target, nullptr);
  SDL_UpdateWindowSurface(window);

  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(window);
    }
  }
  SDL_FreeSurface(page);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
