/*
 * Drives poll_key through a fake platform: a test queues keystrokes or redirected bytes in fake,
 * calls poll() and compares the bytes that come back. A result is one character, a zero byte plus
 * scan code, or the empty text when no key is delivered. Input that ends or fails arrives as an
 * exception instead, with run.state.error_code telling the two apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/key_polling.hpp"
#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "support/run_fixture.hpp"
#include "system/run_time_error.hpp"

namespace zant::testing {
namespace {

class KeyPolling : public RunTest {
 protected:
  KeyPolling() {
    run.state.enhanced_keyboard = true;
    run.state.standard_input_is_console = true;
  }
  std::string poll() {
    const Text key = poll_key(run, here());
    // The bytes are copied before consume gives the string back; a later test checks that no
    // string stays alive.
    std::string text(key.bytes);
    run.strings.consume(key);
    return text;
  }
};

std::string extended(int scan) {
  // Built from a character list because a literal starting with a zero byte would convert to an
  // empty string.
  return std::string{'\0', static_cast<char>(scan)};
}

TEST_F(KeyPolling, OneKeystrokeOneResult) {
  struct Case {
    Keystroke key;
    std::string result;
  };
  const Case cases[] = {
      {{'a', 0x1E}, "a"},
      {{'A', 0x1E}, "A"},
      {{13, 0x1C}, "\r"},
      {{3, 0x2E}, "\x03"},            // Ctrl+C is a key like any other
      {{0, 0x3B}, extended(0x3B)},    // F1
      {{0, 0x48}, extended(0x48)},    // Up
      {{224, 0x48}, extended(0x48)},  // Up of the cursor block
      {{240, 0x10}, extended(0x10)},
      {{0, 0x4C}, ""},  // keypad 5, NumLock off
      {{0, 0x8D}, ""},  // Ctrl+Up
      {{0, 0x1C}, ""},  // Alt+Enter
      {{0, 0x01}, ""},  // Alt+Esc
      {{253, 0}, ""},
      {{254, 0}, "\xFE"},
      {{255, 0}, "\xFF"},
      {{128, 0}, "\x80"},
  };
  for (const Case& c : cases) {
    fake.keystrokes = {c.key};
    EXPECT_EQ(poll(), c.result) << int{c.key.character} << "," << int{c.key.scan};
    EXPECT_TRUE(fake.keystrokes.empty()) << "the keystroke is consumed";
  }
}

// Every scan code: the recognised ones come back as code 0 and the scan code, all
// others are dropped.
TEST_F(KeyPolling, RecognisedExtendedKeys) {
  const std::vector<std::pair<int, int>> recognised = {{0x03, 0x03}, {0x0F, 0x19}, {0x1E, 0x26},
                                                       {0x2C, 0x32}, {0x3B, 0x44}, {0x47, 0x49},
                                                       {0x4B, 0x4B}, {0x4D, 0x4D}, {0x4F, 0x8C}};
  // Scan code 0 is left out: with character 0 it is the Ctrl+Break entry, which has its own test.
  for (int scan = 1; scan < 256; ++scan) {
    bool expected = false;
    // For example, 0x4C lies between two ranges and must give the empty text, as must 0x8D just
    // past the last one.
    for (const auto& [low, high] : recognised) expected = expected || (scan >= low && scan <= high);
    fake.keystrokes = {Keystroke{0, static_cast<std::uint8_t>(scan)}};
    EXPECT_EQ(poll(), expected ? extended(scan) : "") << "scan " << scan;
  }
}

TEST_F(KeyPolling, WithoutTheEnhancedKeyboard224IsACharacter) {
  run.state.enhanced_keyboard = false;
  fake.keystrokes = {{224, 0x48}};
  EXPECT_EQ(poll(), "\xE0");
}

// A dropped key still uses up its call, so 'B' needs a second one.
TEST_F(KeyPolling, DroppedKeyLeavesTheNextForTheNextCall) {
  fake.keystrokes = {{0, 0x4C}, {'B', 0x30}};
  EXPECT_EQ(poll(), "");
  EXPECT_EQ(poll(), "B");
}

TEST_F(KeyPolling, CtrlBreakEntryIsDroppedAndTheNextKeyExaminedAtOnce) {
  fake.keystrokes = {{0, 0}, {'B', 0x30}};
  EXPECT_EQ(poll(), "B");
  fake.keystrokes = {{0, 0}, {0, 0}};
  // Both entries are skipped within one call, which then finds the queue empty.
  EXPECT_EQ(poll(), "");
  EXPECT_TRUE(fake.keystrokes.empty());
}

TEST_F(KeyPolling, NothingWaitingGivesTheEmptyText) {
  EXPECT_EQ(poll(), "");
  EXPECT_EQ(run.strings.alive_count(), 0);
}

TEST_F(KeyPolling, RedirectedInputIsReadByteByByteAndItsEndEndsTheRun) {
  run.state.standard_input_is_console = false;
  // The explicit length keeps the bytes after the embedded zero.
  fake.redirected_input = std::string("q\0\xFE", 3);
  fake.keystrokes = {{'k', 0x25}};
  EXPECT_EQ(poll(), "q");
  // A zero byte from redirected input is a result by itself, not the start of an extended key.
  EXPECT_EQ(poll(), std::string(1, '\0'));
  EXPECT_EQ(poll(), "\xFE");
  EXPECT_THROW(poll(), EndRequested);
  EXPECT_EQ(run.state.error_code, ErrorCode::none);
  EXPECT_EQ(fake.keystrokes.size(), 1u) << "the keyboard is not read";
}

TEST_F(KeyPolling, FailingRedirectedInputIsADeviceError) {
  run.state.standard_input_is_console = false;
  fake.input_error = DeviceError::permission_denied;
  EXPECT_THROW(poll(), RunTimeErrorRaised);
  EXPECT_EQ(run.state.error_code, ErrorCode::permission_denied);
}

TEST_F(KeyPolling, ClosedKeyboardEndsTheRunNormally) {
  // Unlike an open keyboard with nothing waiting, a closed one raises EndRequested.
  fake.polls_before_closing = 0;
  EXPECT_THROW(poll(), EndRequested);
  EXPECT_EQ(run.state.error_code, ErrorCode::none);
}

}  // namespace
}  // namespace zant::testing
