#include "host/windows/gdi_window.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/window/window_devices.hpp"
#include "host/windows/windows_keys.hpp"

namespace zant::host {

namespace {

constexpr const wchar_t* kWindowClass = L"zant_page";
constexpr const wchar_t* kWindowTitle = L"zant";
constexpr int kIconResource = 1;
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP;
// How long a wait lasts while no window is open and no keyboard is outside it.
constexpr DWORD kIdleSliceMs = 100;

// The one-bit DIB of the page as shown: rows from the top, eight pixels to a byte, bit 7
// the leftmost, each row padded to four bytes; palette entry 1 bright white.
struct PageBitmap {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
};

PageBitmap page_bitmap_info(PixelSize size) {
  PageBitmap info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = size.width_px;
  info.header.biHeight = -size.height_px;  // top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = 2;
  info.colours[0] = RGBQUAD{0, 0, 0, 0};
  info.colours[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  return info;
}

// The page at `size`, as the rows of its DIB: every pixel the page pixel under its
// centre, the rule of the window module and of the terminal pictures, not whatever
// sampling StretchDIBits would choose. A row that shows the same page row as the one
// above is a copy of it.
std::vector<std::uint8_t> page_bits_at(const Raster& page, PixelSize size) {
  const auto stride = static_cast<std::size_t>((size.width_px + 31) / 32 * 4);
  std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(size.height_px), 0);
  std::vector<int> page_x(static_cast<std::size_t>(size.width_px));
  for (int x = 0; x < size.width_px; ++x) {
    page_x[static_cast<std::size_t>(x)] = page_pixel_under_centre(x, size.width_px, kScreenWidthPx);
  }
  int previous_row = -1;
  for (int y = 0; y < size.height_px; ++y) {
    std::uint8_t* const out = bits.data() + static_cast<std::size_t>(y) * stride;
    const int page_row = page_row_shown_at(y, size.height_px);
    if (page_row == previous_row) {
      std::copy_n(out - stride, stride, out);
      continue;
    }
    for (int x = 0; x < size.width_px; ++x) {
      if (page.pixel(page_x[static_cast<std::size_t>(x)], page_row) != 0) {
        out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (0x80u >> (x % 8)));
      }
    }
    previous_row = page_row;
  }
  return bits;
}

std::string last_error_text() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string shown = "error " + std::to_string(error);
  if (length > 0 && text != nullptr) {
    std::string utf8(static_cast<std::size_t>(length) * 3, '\0');
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == '.')) {
      utf8.pop_back();
    }
    if (!utf8.empty()) shown = utf8;
  }
  if (text != nullptr) LocalFree(text);
  return shown;
}

bool held(int virtual_key) {
  return (static_cast<unsigned short>(GetKeyState(virtual_key)) & 0x8000U) != 0;
}

bool locked(int virtual_key) {
  return (GetKeyState(virtual_key) & 1) != 0;
}

// The window, its page and its messages, shared by the display and the keyboard.
class GdiWindowSession {
 public:
  GdiWindowSession(PixelShape shape, PageScaling scaling) : shape_(shape), scaling_(scaling) {}
  ~GdiWindowSession() { close(); }
  GdiWindowSession(const GdiWindowSession&) = delete;
  GdiWindowSession& operator=(const GdiWindowSession&) = delete;

  // Registers the window class and makes the window, hidden; why not, in one line.
  Result<void> prepare() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &GdiWindowSession::procedure;
    window_class.hInstance = instance;
    // The program's icon holds an image drawn for each size: the large one for the task
    // switcher, the small one for the title bar and the task bar.
    window_class.hIcon = icon_of_size(instance, SM_CXICON, SM_CYICON);
    window_class.hIconSm = icon_of_size(instance, SM_CXSMICON, SM_CYSMICON);
    window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    window_class.hbrBackground = nullptr;
    window_class.lpszClassName = kWindowClass;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return Failure{"no window can be opened: " + last_error_text()};
    }
    if (!create()) return Failure{"no window can be opened: " + last_error_text()};
    return {};
  }

  bool is_open() const { return window_ != nullptr && shown_; }
  bool closed_by_user() const { return closed_by_user_; }
  std::deque<Keystroke>& keys() { return keys_; }

  void open() {
    if (window_ == nullptr && !create()) return;  // shown to nobody; keys from outside
    page_.fill(0);
    if (!shown_) {
      place_first_window();
      ShowWindow(window_, SW_SHOW);
      SetForegroundWindow(window_);
      shown_ = true;
      closed_by_user_ = false;
    }
    repaint();
  }

  void close() {
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    shown_ = false;
    full_screen_ = false;
    keys_.clear();
    pending_.reset();
    pump(0);
  }

  void show(const Raster& raster) {
    if (!is_open() || raster == page_) return;
    page_ = raster;
    repaint();
  }

  // Handles the window's messages, waiting until one comes.
  void wait_for_events() { pump(INFINITE); }
  // Handles those that have come, without waiting.
  void take_events() { pump(0); }
  // No window and no keyboard outside it: nothing can end the wait, so it is slowed.
  void idle() { pump(kIdleSliceMs); }

  // Handles every message that has come; when none has, waits up to `timeout_ms` for
  // one and handles what came.
  void pump(DWORD timeout_ms) {
    if (dispatch_messages() || timeout_ms == 0) return;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout_ms, QS_ALLINPUT) == WAIT_OBJECT_0) {
      dispatch_messages();
    }
  }

 private:
  // The program's icon at the size of two system metrics (the large or the small icon).
  static HICON icon_of_size(HINSTANCE instance, int width_metric, int height_metric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                         GetSystemMetrics(width_metric),
                                         GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
  }

  bool create() {
    window_ = CreateWindowExW(0, kWindowClass, kWindowTitle, kWindowedStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, kScreenWidthPx, kScreenHeightPx, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
  }

  bool dispatch_messages() {
    bool any = false;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      any = true;
    }
    return any;
  }

  void repaint() {
    if (window_ == nullptr) return;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
  }

  // The size of a window in the windowed style whose client area is `client`.
  static PixelSize frame_size(PixelSize client) {
    RECT frame{0, 0, client.width_px, client.height_px};
    AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
    return {frame.right - frame.left, frame.bottom - frame.top};
  }

  // The client area: the largest whole multiple of the page within 80 % of the work
  // area, centred in it; the least frame, that of the least client area there.
  void place_first_window() {
    RECT work{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == 0) {
      work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const PixelSize desktop{work.right - work.left, work.bottom - work.top};
    least_frame_ = frame_size(window_minimum_size(desktop, shape_));
    const PixelSize frame = frame_size(first_window_size(desktop, shape_));
    const int width = frame.width_px;
    const int height = frame.height_px;
    SetWindowPos(window_, nullptr, work.left + (desktop.width_px - width) / 2,
                 work.top + (desktop.height_px - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void toggle_full_screen() {
    if (!full_screen_) {
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      windowed_.length = sizeof windowed_;
      if (GetWindowPlacement(window_, &windowed_) == 0 ||
          GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
        return;
      }
      const RECT& area = monitor.rcMonitor;
      SetWindowLongPtrW(window_, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
      SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
      full_screen_ = true;
    } else {
      SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
      SetWindowPlacement(window_, &windowed_);
      SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
      full_screen_ = false;
    }
    repaint();
  }

  void paint() {
    PAINTSTRUCT paint{};
    const HDC context = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    const PixelRect place = page_rect_in_window({client.right, client.bottom}, shape_, scaling_);
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The letterbox: the bands beside or above and below the page.
    const RECT bands[4] = {
        {0, 0, client.right, place.y_px},
        {0, place.y_px + place.height_px, client.right, client.bottom},
        {0, place.y_px, place.x_px, place.y_px + place.height_px},
        {place.x_px + place.width_px, place.y_px, client.right, place.y_px + place.height_px},
    };
    for (const RECT& band : bands) {
      if (band.right > band.left && band.bottom > band.top) FillRect(context, &band, black);
    }
    if (place.width_px > 0) {
      const PixelSize size{place.width_px, place.height_px};
      const std::vector<std::uint8_t> bits = page_bits_at(page_, size);
      const PageBitmap bitmap = page_bitmap_info(size);
      SetDIBitsToDevice(context, place.x_px, place.y_px, static_cast<DWORD>(place.width_px),
                        static_cast<DWORD>(place.height_px), 0, 0, 0,
                        static_cast<UINT>(place.height_px), bits.data(),
                        reinterpret_cast<const BITMAPINFO*>(&bitmap), DIB_RGB_COLORS);
    }
    EndPaint(window_, &paint);
  }

  ScanCodeKey key_of(LPARAM lparam) const {
    ScanCodeKey key = scan_code_key_of_message(lparam);
    key.modifiers = PcModifiers{.shift = held(VK_SHIFT),
                                .ctrl = held(VK_CONTROL),
                                .alt = held(VK_MENU),
                                .caps_lock = locked(VK_CAPITAL),
                                .num_lock = locked(VK_NUMLOCK)};
    return key;
  }

  // A key that waited for its character and got none takes the table's.
  void settle_pending() {
    if (!pending_) return;
    if (const auto keystroke = pc_keystroke_for_scan_code(*pending_)) keys_.push_back(*keystroke);
    pending_.reset();
  }

  // True when the key was taken; false leaves it to Windows (Alt+F4 closes).
  bool take_key(WPARAM virtual_key, LPARAM lparam) {
    settle_pending();
    const ScanCodeKey key = key_of(lparam);
    if (key.modifiers.alt && !key.modifiers.ctrl && virtual_key == VK_RETURN) {
      if ((static_cast<std::uint64_t>(lparam) & (1ULL << 30)) == 0) toggle_full_screen();
      return true;
    }
    if (key.modifiers.alt && virtual_key == VK_F4) return false;
    if (layout_types_character(key)) {
      pending_ = key;
      return true;
    }
    if (const auto keystroke = pc_keystroke_for_scan_code(key)) keys_.push_back(*keystroke);
    return true;
  }

  void take_character(wchar_t character) {
    if (character < 32) return;  // control characters came as their keys
    if (pending_) {
      const auto keystroke = keystroke_of_typed_character(character, pending_->scan);
      pending_.reset();
      if (keystroke) keys_.push_back(*keystroke);
      return;
    }
    // Composed without a key of its own (Alt and the keypad digits, a dead key).
    if (const auto keystroke = keystroke_of_typed_character(character, std::uint8_t{0})) {
      keys_.push_back(*keystroke);
    }
  }

  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_PAINT:
        paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
      case WM_GETMINMAXINFO:
        // Resized by hand, the window keeps every page pixel in sight.
        if (!full_screen_ && least_frame_.width_px > 0) {
          auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
          limits->ptMinTrackSize = POINT{least_frame_.width_px, least_frame_.height_px};
          return 0;
        }
        break;
      case WM_CLOSE:
        closed_by_user_ = true;
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (take_key(wparam, lparam)) return 0;
        break;
      case WM_CHAR:
        take_character(static_cast<wchar_t>(wparam));
        return 0;
      case WM_SYSCHAR:
      case WM_DEADCHAR:
      case WM_SYSDEADCHAR:
        pending_.reset();
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
  }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      auto* session = static_cast<GdiWindowSession*>(creation->lpCreateParams);
      session->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(session));
    }
    auto* session = reinterpret_cast<GdiWindowSession*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (session == nullptr || session->window_ != window) {
      return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      session->window_ = nullptr;
      return DefWindowProcW(window, message, wparam, lparam);
    }
    return session->handle(message, wparam, lparam);
  }

  PixelShape shape_;
  PageScaling scaling_;
  // The least size of the window's frame while it is not full screen; none until the
  // window is placed.
  PixelSize least_frame_{};
  HWND window_ = nullptr;
  bool shown_ = false;
  bool closed_by_user_ = false;
  bool full_screen_ = false;
  WINDOWPLACEMENT windowed_{};
  Raster page_{};
  std::optional<ScanCodeKey> pending_;  // a key waiting for the character it types
  std::deque<Keystroke> keys_;
};

}  // namespace

Result<WindowDevices> open_gdi_window(PixelShape shape, PageScaling scaling,
                                      std::unique_ptr<KeyboardService> outside_keyboard) {
  auto session = std::make_unique<GdiWindowSession>(shape, scaling);
  if (const Result<void> prepared = session->prepare(); !prepared.ok()) {
    return Failure{prepared.reason()};
  }
  WindowDevices devices;
  devices.keyboard =
      std::make_unique<WindowKeyboard<GdiWindowSession>>(*session, std::move(outside_keyboard));
  devices.video = std::make_unique<WindowDisplay<GdiWindowSession>>(std::move(session));
  return devices;
}

}  // namespace zant::host
