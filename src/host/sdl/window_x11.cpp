#include "host/sdl/window_x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZANT_WINDOW_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>
#endif

namespace zant::host {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZANT_WINDOW_X11)

namespace {

// Reads up to `length` items of a property of the root window and hands what came back
// to `use`; false when the property is unknown or could not be read.
template <typename Use>
bool read_root_property(Display* display, const char* property_name, long length, Atom wanted_type,
                        Use&& use) {
  // With True the atom is only looked up, not created, so a name no client has interned yields 0
  // and the read is skipped.
  const Atom property = XInternAtom(display, property_name, True);
  if (property == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, length,
                                     False, wanted_type, &type, &format, &count, &remaining, &data);
  // The buffer is freed right after `use` returns, so a callback must not keep the pointer.
  const bool result = got == Success && use(type, format, count, data);
  if (data != nullptr) XFree(data);
  return result;
}

// Whether an atom-list property of the root window (set by a window manager) holds `wanted`.
bool root_lists_atom(Display* display, const char* property_name, Atom wanted) {
  // The length counts 32-bit units, so at most 4096 atoms are searched. A property of a type other
  // than XA_ATOM comes back with a count of 0 and ends as false.
  return read_root_property(
      display, property_name, 4096, XA_ATOM,
      [wanted](Atom, int format, unsigned long count, const unsigned char* data) {
        if (data == nullptr || format != 32) return false;
        // Format 32 properties come back as an array of long, whatever the width of long.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
          if (atoms[i] == wanted) return true;
        }
        return false;
      });
}

bool root_has_property(Display* display, const char* property_name) {
  // One unit is enough to prove the property exists; a missing one is reported as type 0.
  return read_root_property(display, property_name, 1, AnyPropertyType,
                            [](Atom type, int, unsigned long count, const unsigned char*) {
                              return type != 0 && count > 0;
                            });
}

// The X display and window of an SDL window on X11; false elsewhere.
bool x11_window_of(SDL_Window* window, Display*& display, Window& x_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
  if (info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x_window = info.info.x11.window;
  return true;
}

}  // namespace

bool set_x11_minimum_size(SDL_Window* window, PixelSize least) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!x11_window_of(window, display, x_window)) return false;
  // What SDL gave a resizable window (the place it asked for), and the least size.
  XSizeHints hints{};
  hints.flags = USPosition | PMinSize;
  SDL_GetWindowPosition(window, &hints.x, &hints.y);
  hints.min_width = least.width_px;
  hints.min_height = least.height_px;
  XSetWMNormalHints(display, x_window, &hints);
  return true;
}

void set_x11_window_icon(SDL_Window* window, std::span<const PageIcon> icons) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!x11_window_of(window, display, x_window)) return;
  // Each icon's width and height, then its pixels as ARGB, one to an item; format 32
  // items are handed to Xlib as longs, whatever the width of long.
  std::vector<unsigned long> items;
  for (const PageIcon& icon : icons) {
    items.push_back(static_cast<unsigned long>(icon.size_px));
    items.push_back(static_cast<unsigned long>(icon.size_px));
    for (const PageIcon::Pixel& pixel : icon.pixels) {
      const unsigned long grey = pixel.grey;
      items.push_back(static_cast<unsigned long>(pixel.alpha) << 24 | grey << 16 | grey << 8 |
                      grey);
    }
  }
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, x_window, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  XFlush(display);
}

int x11_connection_of(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!x11_window_of(window, display, x_window)) return -1;
  return ConnectionNumber(display);
}

bool x11_events_queued(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!x11_window_of(window, display, x_window)) return false;
  return XPending(display) > 0;
}

bool window_manager_does_full_screen(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = 0;
  if (!x11_window_of(window, display, x_window)) return true;
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  return full_screen != 0 && root_has_property(display, "_NET_SUPPORTING_WM_CHECK") &&
         root_lists_atom(display, "_NET_SUPPORTED", full_screen);
}

#else

bool set_x11_minimum_size(SDL_Window* window, PixelSize least) {
  (void)window;
  (void)least;
  return false;
}

void set_x11_window_icon(SDL_Window* window, std::span<const PageIcon> icons) {
  (void)window;
  (void)icons;
}

bool window_manager_does_full_screen(SDL_Window* window) {
  (void)window;
  return true;
}

int x11_connection_of(SDL_Window* window) {
  (void)window;
  return -1;
}

bool x11_events_queued(SDL_Window* window) {
  (void)window;
  return false;
}

#endif

}  // namespace zant::host
