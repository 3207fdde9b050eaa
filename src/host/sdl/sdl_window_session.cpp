#include "host/sdl/sdl_window_session.hpp"

#include <SDL.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/page/page_geometry.hpp"
#include "host/page/page_icon.hpp"
#include "host/page/page_painter.hpp"
#include "host/sdl/window_wayland.hpp"
#include "host/sdl/window_x11.hpp"
#include "host/window/window_devices.hpp"

namespace zant::host {

namespace {

constexpr const char* kWindowTitle = "zant";
// How long a look at the window's events waits while no window is open and there is
// no outside keyboard to wait on: the program's polling loop must not spin.
constexpr int kIdleSliceMs = 100;
// Colour 1 of the two-colour mode is shown bright white.
constexpr Uint8 kBrightWhite = 0xFF;
// The sizes of the window's icon, each drawn at its own size for the desktop to choose
// from (a panel's, a task switcher's).
constexpr int kWindowIconSizes[] = {16, 32, 48, 64, 128};

// Gives a new window surface all its memory in one call, rather than one page fault
// at a time as the first paint writes it, which costs far more where faults are dear
// (a virtual machine's). Only a hint: where the system cannot, the paint faults.
void take_memory_at_once(const SDL_Surface& surface) {
#ifdef MADV_POPULATE_WRITE
  const auto page_bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(surface.pixels);
  const std::uintptr_t end =
      first + static_cast<std::uintptr_t>(surface.pitch) * static_cast<std::uintptr_t>(surface.h);
  const std::uintptr_t start = first & ~(page_bytes - 1);
  (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

// Settings that must be made before SDL's video starts.
void prepare_sdl(const WindowEnvironment& environment) {
  // Signals stay the program's own (it gives the terminal back and ends by them).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A page waiting for a key is no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Without an announced session bus, D-Bus would try to start one for the display
  // (and leave it running); the window needs none, its keys are not text.
  if (!environment.session_bus_set) environment.set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// Settings for the video driver SDL has started.
void prepare_driver(std::string_view driver) {
  if (driver != "x11") return;
  // A window surface of the X server's own memory, without a renderer: SDL would
  // otherwise back it with an OpenGL texture, which on a machine without a GPU loads a
  // whole software GL stack. Other drivers (Wayland) have no surface but that texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Keeps the window from being made smaller than `least`.
void hold_least_size(SDL_Window& window, PixelSize least) {
  if (set_x11_minimum_size(&window, least)) return;
  SDL_SetWindowMinimumSize(&window, least.width_px, least.height_px);
}

// Starts SDL's video on `driver`; on failure says why after `what` and leaves SDL
// stopped.
bool start_video(const char* driver, const std::string& what, const WindowEnvironment& environment,
                 std::string& failures) {
  // Keys are taken by position, as a PC keyboard does, never composed into text: spare
  // the X input method the parse of the locale's compose table. (Wayland's keyboard
  // reads the same setting and complains of an empty table, so it is made for X only.)
  const bool spare_compose = std::string_view(driver) == "x11" && !environment.compose_file_set;
  if (spare_compose) environment.set("XCOMPOSEFILE", "/dev/null");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  // The next driver may be Wayland's.
  if (spare_compose) environment.set("XCOMPOSEFILE", nullptr);
  failures += (failures.empty() ? "" : "; ") + what + ": " + SDL_GetError();
  SDL_Quit();
  return false;
}

// Starts SDL's video on the desktops the session announces, X11 first, then Wayland;
// only these are tried, as SDL would otherwise fall back to a display that shows nobody.
// A Wayland compositor is tried only when it can be reached and offers a seat: SDL's
// driver would crash on one without. An SDL_VIDEODRIVER of the user's own is used as it
// is. Empty on success, else why no window can be opened.
std::string start_video_on_desktop(const WindowModuleRequest& request) {
  std::string failures;
  if (request.user_chose_video_driver) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
    failures = std::string("SDL_VIDEODRIVER: ") + SDL_GetError();
    SDL_Quit();
    return failures;
  }
  if (!request.x11_display.empty() &&
      start_video("x11", "DISPLAY " + request.x11_display, request.environment, failures)) {
    return {};
  }
  if (!request.wayland_display.empty()) {
    const std::string what = "WAYLAND_DISPLAY " + request.wayland_display;
    const WaylandDesktop desktop = look_at_wayland_desktop(request.wayland_display);
    if (const std::string_view refusal = wayland_refusal(desktop); !refusal.empty()) {
      failures += (failures.empty() ? "" : "; ") + what + " " + std::string(refusal);
    } else if (start_video("wayland", what, request.environment, failures)) {
      return {};
    }
  }
  return failures.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : failures;
}

// The window, its surfaces and its events, shared by the display and the keyboard.
class SdlWindowSession {
 public:
  SdlWindowSession(PixelShape shape, PageScaling scaling, WindowKeyTranslation translate)
      : shape_(shape), scaling_(scaling), translate_(translate) {}
  ~SdlWindowSession() {
    close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  SdlWindowSession(const SdlWindowSession&) = delete;
  SdlWindowSession& operator=(const SdlWindowSession&) = delete;

  bool is_open() const { return window_ != nullptr; }
  // The user closed the window; no more keys will come from it.
  bool closed_by_user() const { return closed_by_user_; }
  std::deque<Keystroke>& keys() { return keys_; }

  // Opens the window, or keeps the one open, with a blank page to show. Nothing is
  // painted yet: the first paint is the page the program shows at its next wait (an
  // expose before then paints the blank page, black).
  void open() {
    shown_.fill(0);
    canvas_current_ = false;
    if (window_ != nullptr) return;
    surface_fresh_ = true;
    // Sized for the display the window opens on: SDL centres it on the first. Where
    // that display's size is unknown, the page at scale 1.
    PixelSize size = unit_page_size(shape_);
    PixelSize least = least_window_size(shape_);
    if (SDL_DisplayMode desktop{}; SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      size = first_window_size({desktop.w, desktop.h}, shape_);
      least = window_minimum_size({desktop.w, desktop.h}, shape_);
    }
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width_px, size.height_px, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
      // The graphics mode cannot fail; the page is then shown to nobody, and the keys
      // come from outside.
      return;
    }
    // No smaller than every page pixel needs, so that no line of the grid is lost.
    hold_least_size(*window_, least);
    icon_set_ = false;
    closed_by_user_ = false;
    connection_fd_ = x11_connection_of(window_);
    SDL_StopTextInput();
  }

  void close() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    connection_fd_ = -1;
    full_screen_ = false;
    canvas_current_ = false;
    repaint_due_ = false;
    keys_.clear();
  }

  void show(const Raster& raster) {
    if (window_ == nullptr || (canvas_current_ && raster == shown_)) return;
    shown_ = raster;
    paint();
    // The window's icon is the page it shows, drawn once the page is on the screen.
    if (!icon_set_) {
      set_icon();
      icon_set_ = true;
    }
  }

  // Handles the window's events that have come, without waiting.
  void take_events() { handle_events(); }
  // No window and no keyboard outside it: nothing can end the wait, so it is slowed.
  void idle() { SDL_Delay(kIdleSliceMs); }

  // Handles the window's events; when none has come, sleeps until one comes (or a
  // signal arrives) and handles what came.
  void wait_for_events() {
    if (handle_events()) return;
    if (connection_fd_ < 0) {
      SDL_Event event;
      if (SDL_WaitEvent(&event) == 0) return;
      handle(event);
      handle_events();
      return;
    }
    // Every event SDL has read is handled by now, so a new one shows on the connection;
    // one that the X library read with a reply and holds in its own queue does not, so
    // that queue is looked at first.
    if (x11_events_queued(window_)) {
      handle_events();
      return;
    }
    pollfd watch{connection_fd_, POLLIN, 0};
    if (poll(&watch, 1, -1) > 0) handle_events();
  }

 private:
  // Handles every event that has come, then repaints once for all the exposes and
  // resizes among them; false when there was none.
  bool handle_events() {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event) != 0) {
      handle(event);
      any = true;
    }
    if (repaint_due_) {
      repaint_due_ = false;
      repaint();
    }
    return any;
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_by_user_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed_by_user_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            repaint_due_ = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            // SDL makes a new window surface for the new size.
            canvas_current_ = false;
            surface_fresh_ = true;
            repaint_due_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        take_key(event.key.keysym);
        break;
      default:
        break;
    }
  }

  void take_key(const SDL_Keysym& keysym) {
    const auto modifiers = static_cast<unsigned>(keysym.mod);
    WindowKey key;
    key.usage = static_cast<std::uint16_t>(keysym.scancode);
    key.modifiers = PcModifiers{.shift = (modifiers & KMOD_SHIFT) != 0,
                                .ctrl = (modifiers & KMOD_CTRL) != 0,
                                .alt = (modifiers & KMOD_ALT) != 0,
                                .caps_lock = (modifiers & KMOD_CAPS) != 0,
                                .num_lock = (modifiers & KMOD_NUM) != 0};
    const bool alt_alone = key.modifiers.alt && !key.modifiers.ctrl;
    if (alt_alone && (key.usage == usage::kEnter || key.usage == usage::kKeypadEnter)) {
      toggle_full_screen();
      return;
    }
    if (translate_ == nullptr) return;
    if (const std::optional<Keystroke> keystroke = translate_(key)) keys_.push_back(*keystroke);
  }

  void toggle_full_screen() {
    full_screen_ = !full_screen_;
    if (window_manager_does_full_screen(window_)) {
      const auto mode =
          full_screen_ ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : Uint32{0};
      SDL_SetWindowFullscreen(window_, mode);
      return;
    }
    // No window manager: the window covers its display by itself, and gets its old
    // place back afterwards.
    if (full_screen_) {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) {
        full_screen_ = false;
        return;
      }
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      SDL_RaiseWindow(window_);
    } else {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }

  // Paints the window surface (the page scaled into its letterboxed rectangle, the
  // bars black) and puts it on the screen.
  void paint() {
    if (window_ == nullptr) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    if (surface_fresh_) {
      take_memory_at_once(*target);
      surface_fresh_ = false;
    }
    const bool locked = SDL_MUSTLOCK(target);
    if (locked && SDL_LockSurface(target) != 0) return;
    const PixelCanvas canvas{static_cast<std::uint8_t*>(target->pixels), target->pitch, target->w,
                             target->h, target->format->BytesPerPixel};
    const PagePixels colours{SDL_MapRGB(target->format, 0, 0, 0),
                             SDL_MapRGB(target->format, kBrightWhite, kBrightWhite, kBrightWhite)};
    paint_page(shown_, page_rect_in_window({target->w, target->h}, shape_, scaling_), colours,
               canvas);
    if (locked) SDL_UnlockSurface(target);
    SDL_UpdateWindowSurface(window_);
    canvas_current_ = true;
  }

  void set_icon() { set_x11_window_icon(window_, draw_page_icons(shown_, kWindowIconSizes)); }

  // After an expose or a resize: the window surface still holds the page at this size,
  // unless the window changed since it was painted, and then only has to be put on the
  // screen again.
  void repaint() {
    if (window_ == nullptr) return;
    if (!canvas_current_) {
      paint();
      return;
    }
    SDL_UpdateWindowSurface(window_);
  }

  PixelShape shape_;
  PageScaling scaling_;
  WindowKeyTranslation translate_;
  SDL_Window* window_ = nullptr;
  Raster shown_{};
  // The window surface holds `shown_`, painted at the window's present size.
  bool canvas_current_ = false;
  // The window surface is new (the window has just opened or changed its size), its
  // memory not yet written.
  bool surface_fresh_ = true;
  // An expose or a resize among the events being handled.
  bool repaint_due_ = false;
  // The window carries the icon of the page it shows.
  bool icon_set_ = false;
  bool closed_by_user_ = false;
  bool full_screen_ = false;
  int connection_fd_ = -1;
  SDL_Rect windowed_{};
  std::deque<Keystroke> keys_;
};

}  // namespace

void open_window_display_module(WindowModuleRequest& request, WindowModuleOpening& opening) {
  if (request.version != kWindowModuleVersion) {
    opening.failure = "the window module belongs to another build of zant";
    return;
  }
  prepare_sdl(request.environment);
  if (const std::string failure = start_video_on_desktop(request); !failure.empty()) {
    opening.failure = "no window can be opened: " + failure;
    // The hints made go with SDL's state, also where no driver was started.
    SDL_Quit();
    return;
  }
  prepare_driver(SDL_GetCurrentVideoDriver());
  auto session =
      std::make_unique<SdlWindowSession>(request.shape, request.scaling, request.translate);
  opening.keyboard = std::make_unique<WindowKeyboard<SdlWindowSession>>(
      *session, std::move(request.outside_keyboard));
  opening.video = std::make_unique<WindowDisplay<SdlWindowSession>>(std::move(session));
}

}  // namespace zant::host
