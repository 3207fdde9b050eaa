#include "host/sdl/window_display.hpp"

#include <SDL.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "host/common/page_geometry.hpp"
#include "host/sdl/window_x11.hpp"

namespace zant::host {

namespace {

constexpr const char* kWindowTitle = "zant";
// How long one look for a key waits on the window's events. Any event (a key, an
// expose, a resize, the close) ends the wait at once, so the slice adds no delay; it
// only sets how often the program's polling loop wakes for nothing. Each such wake-up
// costs some 60 us of processor time here, more on a busy machine (SDL reads its X
// connection several times a look), so ten a second keep the waiting window under
// 1 ms of processor time a second.
constexpr int kKeyWaitSliceMs = 100;
// Colour 1 of the two-colour mode is shown bright white.
constexpr Uint8 kBrightWhite = 0xFF;

bool set_and_not_empty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The desktops the session announces, as SDL names their video drivers. Only these are
// tried: SDL would otherwise fall back to a display that shows nobody.
std::string announced_video_drivers() {
  std::string drivers;
  if (set_and_not_empty("DISPLAY")) drivers = "x11";
  if (set_and_not_empty("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// Settings that must be made before SDL's video starts.
void prepare_sdl() {
  // An SDL_VIDEODRIVER of the user's own takes precedence over this.
  const std::string drivers = announced_video_drivers();
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  // A window surface without a renderer: SDL would otherwise back it with an OpenGL
  // texture, which on a machine without a GPU loads a whole software GL stack.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Signals stay the program's own (it gives the terminal back and ends by them).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A page waiting for a key is no reason to keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Without an announced session bus, D-Bus would try to start one for the display
  // (and leave it running); the window needs none, its keys are not text.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  }
  // Keys are taken by position, as a PC keyboard does, never composed into text: spare
  // the X input method the parse of the locale's compose table.
  if (std::getenv("XCOMPOSEFILE") == nullptr) setenv("XCOMPOSEFILE", "/dev/null", 0);
}

// The window, its surfaces and its events, shared by the display and the keyboard.
class WindowSession {
 public:
  WindowSession(PixelShape shape, WindowKeyTranslation translate)
      : shape_(shape), translate_(translate) {}
  ~WindowSession() {
    close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  bool is_open() const { return window_ != nullptr; }
  // The user closed the window; no more keys will come from it.
  bool closed_by_user() const { return closed_by_user_; }
  std::deque<Keystroke>& keys() { return keys_; }

  void open() {
    if (window_ != nullptr) {
      show_blank();
      return;
    }
    SDL_DisplayMode desktop{};
    PixelSize size = unit_page_size(shape_);
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      size = first_window_size({desktop.w, desktop.h}, shape_);
    }
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width_px, size.height_px, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
      // The graphics mode cannot fail; the page is then shown to nobody, and the keys
      // come from outside.
      return;
    }
    closed_by_user_ = false;
    connection_fd_ = x11_connection_of(window_);
    SDL_StopTextInput();
    show_blank();
  }

  void close() {
    if (page_ != nullptr) SDL_FreeSurface(page_);
    page_ = nullptr;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    connection_fd_ = -1;
    full_screen_ = false;
    keys_.clear();
  }

  void show(const Raster& raster) {
    if (window_ == nullptr || raster == shown_) return;
    shown_ = raster;
    page_stale_ = true;
    paint();
  }

  // Handles the window's events; when none has come, waits up to `timeout_ms` for
  // some and handles them.
  void pump(int timeout_ms) {
    if (handle_events() || timeout_ms == 0) return;
    if (connection_fd_ < 0) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, timeout_ms) == 0) return;
      handle(event);
      handle_events();
      return;
    }
    // Every event SDL has read is handled by now, so new ones show on the connection.
    pollfd watch{connection_fd_, POLLIN, 0};
    if (poll(&watch, 1, timeout_ms) > 0) handle_events();
  }

 private:
  void show_blank() {
    shown_.fill(0);
    page_stale_ = true;
    paint();
  }

  // Handles every event that has come; false when there was none.
  bool handle_events() {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event) != 0) {
      handle(event);
      any = true;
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
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            paint();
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
    key.shift = (modifiers & KMOD_SHIFT) != 0;
    key.ctrl = (modifiers & KMOD_CTRL) != 0;
    key.alt = (modifiers & KMOD_ALT) != 0;
    key.num_lock = (modifiers & KMOD_NUM) != 0;
    key.caps_lock = (modifiers & KMOD_CAPS) != 0;
    if (key.alt && !key.ctrl && (key.usage == usage::kEnter || key.usage == usage::kKeypadEnter)) {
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

  // A 640 x 200 surface in the window surface's format, holding the raster.
  bool prepare_page(const SDL_Surface& target) {
    if (page_ != nullptr && page_->format->format != target.format->format) {
      SDL_FreeSurface(page_);
      page_ = nullptr;
    }
    if (page_ == nullptr) {
      page_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidthPx, kScreenHeightPx,
                                             target.format->BitsPerPixel, target.format->format);
      if (page_ == nullptr) return false;
      page_stale_ = true;
    }
    if (page_stale_) {
      expand_raster();
      page_stale_ = false;
    }
    return true;
  }

  void expand_raster() {
    const Uint32 black = SDL_MapRGB(page_->format, 0, 0, 0);
    const Uint32 white = SDL_MapRGB(page_->format, kBrightWhite, kBrightWhite, kBrightWhite);
    const auto bytes_per_pixel = static_cast<std::size_t>(page_->format->BytesPerPixel);
    auto* pixels = static_cast<Uint8*>(page_->pixels);
    const auto pitch = static_cast<std::size_t>(page_->pitch);
    for (int y = 0; y < kScreenHeightPx; ++y) {
      Uint8* out = pixels + static_cast<std::size_t>(y) * pitch;
      for (const std::uint8_t eight : shown_.row(y)) {
        for (int bit = 7; bit >= 0; --bit) {
          const Uint32 pixel = ((eight >> bit) & 1U) != 0 ? white : black;
          // The low bytes of the value, as SDL lays out pixels on a little-endian machine.
          std::memcpy(out, &pixel, bytes_per_pixel);
          out += bytes_per_pixel;
        }
      }
    }
  }

  void paint() {
    if (window_ == nullptr) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr || !prepare_page(*target)) return;
    const PixelRect place = page_rect_in_window({target->w, target->h}, shape_);
    SDL_Rect destination{place.x_px, place.y_px, place.width_px, place.height_px};
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (destination.w > 0) SDL_BlitScaled(page_, nullptr, target, &destination);
    SDL_UpdateWindowSurface(window_);
  }

  PixelShape shape_;
  WindowKeyTranslation translate_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* page_ = nullptr;
  Raster shown_{};
  bool page_stale_ = true;
  bool closed_by_user_ = false;
  bool full_screen_ = false;
  int connection_fd_ = -1;
  SDL_Rect windowed_{};
  std::deque<Keystroke> keys_;
};

class WindowDisplay final : public VideoService {
 public:
  explicit WindowDisplay(std::shared_ptr<WindowSession> session) : session_(std::move(session)) {}

  // The start-up state, kind and equipment byte are the defaults': a colour display
  // in 80 x 25 text.
  void enter_graphics_mode() override { session_->open(); }
  void show(const Raster& raster) override { session_->show(raster); }
  void set_video_mode(const VideoState& state) override {
    if (state.mode == VideoMode::graphics_640x200) {
      session_->open();
    } else {
      session_->close();
    }
  }

 private:
  std::shared_ptr<WindowSession> session_;
};

class WindowKeyboard final : public KeyboardService {
 public:
  WindowKeyboard(std::shared_ptr<WindowSession> session, std::unique_ptr<KeyboardService> outside)
      : session_(std::move(session)), outside_(std::move(outside)) {}

  bool enhanced() override { return true; }

  KeyAvailability keystroke_waiting() override {
    if (!session_->is_open()) return outside_keystroke_waiting();
    if (session_->keys().empty() && !session_->closed_by_user()) session_->pump(kKeyWaitSliceMs);
    if (!session_->keys().empty()) return KeyAvailability::waiting;
    return session_->closed_by_user() ? KeyAvailability::closed : KeyAvailability::none;
  }

  Keystroke take_keystroke() override {
    if (!session_->is_open()) return outside_ ? outside_->take_keystroke() : Keystroke{};
    std::deque<Keystroke>& keys = session_->keys();
    if (keys.empty()) return Keystroke{};
    const Keystroke key = keys.front();
    keys.pop_front();
    return key;
  }

  void flush() override {
    if (!session_->is_open()) {
      if (outside_) outside_->flush();
      return;
    }
    session_->pump(0);
    session_->keys().clear();
  }

  std::optional<Keystroke> wait_keystroke() override {
    if (!session_->is_open()) {
      if (outside_) return outside_->wait_keystroke();
      return std::nullopt;
    }
    while (session_->keys().empty()) {
      if (session_->closed_by_user()) return std::nullopt;
      session_->pump(kKeyWaitSliceMs);
    }
    return take_keystroke();
  }

 private:
  KeyAvailability outside_keystroke_waiting() {
    if (outside_) return outside_->keystroke_waiting();
    SDL_Delay(kKeyWaitSliceMs);
    return KeyAvailability::none;
  }

  std::shared_ptr<WindowSession> session_;
  std::unique_ptr<KeyboardService> outside_;
};

}  // namespace

void open_window_display_module(WindowModuleRequest& request, WindowModuleOpening& opening) {
  if (request.version != kWindowModuleVersion) {
    opening.failure = "the window module belongs to another build of zant";
    return;
  }
  prepare_sdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* display = std::getenv("DISPLAY");
    opening.failure = std::string("no window can be opened") +
                      (display != nullptr ? std::string(" on DISPLAY ") + display : "") + ": " +
                      SDL_GetError();
    SDL_Quit();
    return;
  }
  auto session = std::make_shared<WindowSession>(request.shape, request.translate);
  opening.video = std::make_unique<WindowDisplay>(session);
  opening.keyboard =
      std::make_unique<WindowKeyboard>(std::move(session), std::move(request.outside_keyboard));
}

}  // namespace zant::host
