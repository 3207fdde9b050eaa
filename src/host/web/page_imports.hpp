// What the page's script (zant.js) gives the program: the functions the WebAssembly
// module imports from it, module "zant". Plain numbers and addresses in the module's
// memory cross here, nothing else.
//
// Implements [ ] a door only: zant.js defines each of these
#pragma once

#include <cstdint>

#define ZANT_PAGE_IMPORT(name) __attribute__((import_module("zant"), import_name(#name)))

namespace zant::host::web {

// A key of the page as one number: the key's USB HID usage (keyboard page) in the low
// 16 bits, the modifiers held with it above (kShiftBit ...).
inline constexpr std::uint32_t kUsageMask = 0xFFFF;
inline constexpr std::uint32_t kShiftBit = 1u << 16;
inline constexpr std::uint32_t kCtrlBit = 1u << 17;
inline constexpr std::uint32_t kAltBit = 1u << 18;
inline constexpr std::uint32_t kCapsLockBit = 1u << 19;
inline constexpr std::uint32_t kNumLockBit = 1u << 20;
// What page_wait answers when something other than a key woke it (the page resized).
inline constexpr std::int32_t kNoKey = -1;

// Which setting page_setting_* reads.
enum class PageSetting : std::int32_t { no87 = 0 };

extern "C" {
// Today's local date as year x 10000 + month x 100 + day, read afresh at every call.
ZANT_PAGE_IMPORT(today) std::int32_t page_today();
// The length in bytes of a setting's value, -1 when it is not set at all; and its
// bytes, copied to `out`.
ZANT_PAGE_IMPORT(setting_length) std::int32_t page_setting_length(std::int32_t which);
ZANT_PAGE_IMPORT(setting_copy) void page_setting_copy(std::int32_t which, char* out);
// The size of the page's screen (the browser's viewport) in device pixels. What is not
// covered by the canvas is black.
ZANT_PAGE_IMPORT(screen_width) std::int32_t page_screen_width();
ZANT_PAGE_IMPORT(screen_height) std::int32_t page_screen_height();
// Puts RGBA pixels (width x height, four bytes each) on the canvas and shows the canvas
// as the rectangle `shown` of the screen, in device pixels: as tall as the pixels, and
// a whole multiple of their width wide, each pixel shown as that many screen pixels
// side by side.
ZANT_PAGE_IMPORT(put_pixels)
void page_put_pixels(const std::uint8_t* rgba, std::int32_t width_px, std::int32_t height_px,
                     std::int32_t shown_x_px, std::int32_t shown_y_px, std::int32_t shown_width_px,
                     std::int32_t shown_height_px);
// Makes the whole screen black: a screen with no pixel set.
ZANT_PAGE_IMPORT(clear_canvas) void page_clear_canvas();
// The texts the screen shows, laid out for reading (page_text.hpp), as UTF-8.
ZANT_PAGE_IMPORT(put_text) void page_put_text(const char* text, std::int32_t length);
// A key that has come, or kNoKey; never waits.
ZANT_PAGE_IMPORT(take_key) std::int32_t page_take_key();
// What the program does with the key that ends a wait: takes it as poll_key does,
// dropping those poll_key does not report and waiting on (the page's key wait), or
// takes any key (the key prompt's wait).
enum class PageWait : std::int32_t { poll = 0, any_key = 1 };
// Waits until a key comes (returned) or the page changes size (kNoKey).
ZANT_PAGE_IMPORT(wait) std::int32_t page_wait(PageWait kind);
// Drops the keys that have come and not been taken.
ZANT_PAGE_IMPORT(flush_keys) void page_flush_keys();
// A line for the browser's console: what a standard output that refused it would lose.
ZANT_PAGE_IMPORT(diagnostic) void page_diagnostic(const char* text, std::int32_t length);
}

}  // namespace zant::host::web
