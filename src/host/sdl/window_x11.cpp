/*
 * Answers questions about the X11 side of an SDL window over the connection SDL itself holds,
 * which is borrowed here and not closed. Root window properties are read through one template that
 * owns Xlib's buffer and lends it to a callback. A build without X11 returns the same fixed
 * answers that the X11 build gives for a window on another desktop.
 */
#include "host/sdl/window_x11.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZANT_WINDOW_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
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

}  // namespace

int x11_connection_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before filling the structure, so it must be set ahead of the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
  if (info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

bool x11_events_queued(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
  if (info.subsystem != SDL_SYSWM_X11) return false;
  return XPending(info.info.x11.display) > 0;
}

bool window_manager_does_full_screen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
  if (info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  // An interned atom proves only that some client used the name, so the root window must also
  // carry the window manager's check property and list full screen as supported.
  return full_screen != 0 && root_has_property(display, "_NET_SUPPORTING_WM_CHECK") &&
         root_lists_atom(display, "_NET_SUPPORTED", full_screen);
}

#else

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
