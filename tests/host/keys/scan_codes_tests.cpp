#include <gtest/gtest.h>

#include <set>

#include "host/keys/scan_codes.hpp"
#include "support/keystrokes.hpp"

namespace zant::host {
namespace {

using zant::testing::ks;

// On the PC, the plain keystroke of a key carries the key's own make code as its scan
// code, but for the two keypad keys behind E0 (Enter and /, which report E0) and the
// enhanced keyboard's F11 and F12 (make codes 57 and 58, reported as 85 and 86). A row of
// the table one place off, or a key at its neighbour's code, breaks this for that key.
TEST(ScanCodes, GiveEachKeyItsOwnMakeCode) {
  std::set<PcKey> keys_found;
  for (int extended = 0; extended < 2; ++extended) {
    for (int scan = 0; scan < 256; ++scan) {
      const auto code = static_cast<std::uint8_t>(scan);
      const std::optional<PcKey> key = pc_key_at_scan_code(code, extended == 1);
      if (!key) continue;
      // The keys without a plain keystroke, and Break, whose keystroke is (0, 0).
      if (*key == PcKey::pause || *key == PcKey::print_screen) continue;
      const std::optional<Keystroke> plain = pc_keystroke(*key, PcModifiers{});
      ASSERT_TRUE(plain.has_value()) << "scan " << scan;
      int reported = scan;
      if (*key == PcKey::keypad_enter || *key == PcKey::keypad_slash) reported = 0xE0;
      if (*key == PcKey::f11 || *key == PcKey::f12) reported = scan - 0x57 + 0x85;
      EXPECT_EQ(plain->scan, reported)
          << "make code " << std::hex << scan << (extended == 1 ? " behind E0" : "");
      EXPECT_TRUE(keys_found.insert(*key).second) << "a second code for key at " << scan;
    }
  }
  // Every key of the table but Pause and Print Screen, each at one code.
  EXPECT_EQ(keys_found.size(), static_cast<std::size_t>(kPcKeyCount - 2));
}

struct ScanCase {
  ScanCodeKey key;
  std::optional<Keystroke> expected;
  const char* what;
};

// The pairs Windows reports, with their modifiers. A wrong one is a key the program
// takes for another: the cursor block and the keypad share make codes and differ only
// in E0, NumLock and Pause share 45, and Break is E0 46.
TEST(ScanCodes, TellTheCursorBlockTheKeypadAndTheLocksApart) {
  const ScanCase cases[] = {
      {{.scan = 0x1E}, ks('a', 0x1E), "a"},
      {{.scan = 0x1E, .modifiers = {.shift = true}}, ks('A', 0x1E), "Shift+A"},
      {{.scan = 0x2E, .modifiers = {.ctrl = true}}, ks(3, 0x2E), "Ctrl+C, a key of code 3"},
      {{.scan = 0x48, .extended = true}, ks(224, 0x48), "Up of the cursor block"},
      {{.scan = 0x48}, ks(0, 0x48), "keypad 8, NumLock off"},
      {{.scan = 0x48, .modifiers = {.num_lock = true}}, ks('8', 0x48), "keypad 8, NumLock on"},
      {{.scan = 0x48, .extended = true, .modifiers = {.ctrl = true}}, ks(224, 0x8D), "Ctrl+Up"},
      {{.scan = 0x1C}, ks(13, 0x1C), "Enter"},
      {{.scan = 0x1C, .extended = true}, ks(13, 0xE0), "keypad Enter"},
      {{.scan = 0x35, .extended = true}, ks('/', 0xE0), "keypad /"},
      {{.scan = 0x35}, ks('/', 0x35), "the main block's /"},
      {{.scan = 0x37}, ks('*', 0x37), "keypad *"},
      {{.scan = 0x37, .extended = true, .modifiers = {.ctrl = true}},
       ks(0, 0x72),
       "Ctrl+Print Screen"},
      {{.scan = 0x37, .extended = true}, std::nullopt, "Print Screen alone"},
      {{.scan = 0x46, .extended = true, .modifiers = {.ctrl = true}}, ks(0, 0), "Ctrl+Break"},
      {{.scan = 0x45}, std::nullopt, "Pause alone"},
      {{.scan = 0x45, .extended = true}, std::nullopt, "NumLock"},
      {{.scan = 0x57}, ks(0, 0x85), "F11"},
      {{.scan = 0x58, .modifiers = {.alt = true}}, ks(0, 0x8C), "Alt+F12"},
      {{.scan = 0x1D}, std::nullopt, "left Ctrl"},
      {{.scan = 0x38, .extended = true}, std::nullopt, "right Alt"},
      {{.scan = 0x56}, std::nullopt, "the ISO layout's 102nd key, which a PC lacks"},
      {{.scan = 0x5B, .extended = true}, std::nullopt, "the Windows key"},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(pc_keystroke_for_scan_code(c.key), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zant::host
