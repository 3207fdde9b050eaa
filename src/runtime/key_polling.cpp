/*
 * Turns one pending key or one redirected input byte into a short text for the program. poll_key
 * shows the graphics page, then takes either the byte path or the keyboard path, as settled at
 * start-up. On the keyboard path, one shared test decides whether a taken keystroke is reported,
 * so other callers of that test agree with poll_key about which keys count.
 */
#include "runtime/key_polling.hpp"

#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "system/run_time_error.hpp"

namespace zant {

namespace {

constexpr std::uint8_t kEnhancedPrefixA = 224;
constexpr std::uint8_t kEnhancedPrefixB = 240;
// A character code that is consumed and never reported.
constexpr std::uint8_t kSwallowedCharacter = 253;

Text one_character(Run& run, CallSite site, std::uint8_t code) {
  const char text[1] = {static_cast<char>(code)};
  // The explicit length matters: a redirected byte 0 must still give a text of length one, not an
  // empty one.
  return run.strings.make(run, site, std::string_view(text, 1));
}

Text read_redirected_input(Run& run, CallSite site) {
  const InputByte input = run.platform.os.read_standard_input_byte();
  switch (input.kind) {
    case InputByte::Kind::byte:
      return one_character(run, site, input.byte);
    case InputByte::Kind::end:
      // Does not return, so control cannot fall into the error case.
      end_program(run);
    case InputByte::Kind::error:
      break;
  }
  raise_run_time_error(run, site, error_for_device(input.error));
}

// The character code as poll_key reads it: the enhanced keyboard's prefix of its cursor
// block is code 0.
std::uint8_t character_of(const Keystroke& key, bool enhanced_keyboard) {
  if (enhanced_keyboard &&
      (key.character == kEnhancedPrefixA || key.character == kEnhancedPrefixB)) {
    // On an enhanced keyboard, character 224 with scan 0x48 becomes code 0 and is judged by its
    // scan; on any other keyboard it stays the ordinary character 224.
    return 0;
  }
  return key.character;
}

}  // namespace

bool is_recognised_extended_key(std::uint8_t scan) {
  const auto within = [scan](int low, int high) { return scan >= low && scan <= high; };
  return scan == 0x03 || scan == 0x0F || within(0x10, 0x19) || within(0x1E, 0x26) ||
         within(0x2C, 0x32) || within(0x3B, 0x44) || within(0x47, 0x49) || scan == 0x4B ||
         scan == 0x4D || within(0x4F, 0x53) || within(0x54, 0x8C);
}

bool poll_key_reports(const Keystroke& key, bool enhanced_keyboard) {
  const std::uint8_t character = character_of(key, enhanced_keyboard);
  if (character == kSwallowedCharacter) return false;
  return character != 0 || (key.scan != 0 && is_recognised_extended_key(key.scan));
}

Text poll_key(Run& run, CallSite site) {
  // Must precede both input paths, since either may block and leave an outdated page on display.
  if (in_graphics_mode(run.screen)) run.platform.video.show(run.screen.raster);
  if (!run.state.standard_input_is_console) return read_redirected_input(run, site);

  KeyboardService& keyboard = run.platform.keyboard;
  for (;;) {
    switch (keyboard.keystroke_waiting()) {
      case KeyAvailability::none:
        return Text{};
      case KeyAvailability::closed:
        end_program(run);
      case KeyAvailability::waiting:
        break;
    }
    const Keystroke key = keyboard.take_keystroke();
    const std::uint8_t character = character_of(key, run.state.enhanced_keyboard);
    if (!poll_key_reports(key, run.state.enhanced_keyboard)) {
      // The entry Ctrl+Break leaves: dropped, and the next waiting keystroke is examined.
      if (character == 0 && key.scan == 0) continue;
      // The dropped key is already consumed, and the caller sees the same empty text as when no
      // key is waiting.
      return Text{};
    }
    if (character != 0) return one_character(run, site, character);
    const char text[2] = {'\0', static_cast<char>(key.scan)};
    return run.strings.make(run, site, std::string_view(text, 2));
  }
}

}  // namespace zant
