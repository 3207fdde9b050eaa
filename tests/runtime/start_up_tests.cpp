#include <gtest/gtest.h>

#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "runtime/start_up.hpp"
#include "support/fake_platform.hpp"
#include "support/module_source.hpp"
#include "support/run_program.hpp"

namespace zant::testing {
namespace {

// The report a display without the graphics mode gets, up to its address.
std::string expected_mode_report() {
  return "\r\nIllegal function call in module ZANT     at address ";
}

std::string report_address(const std::string& output) {
  const auto at = output.find(" at address ");
  if (at == std::string::npos) return {};
  return output.substr(at + 12, 9);
}

CallSite site_from_address(const std::string& address) {
  return CallSite{static_cast<std::uint16_t>(std::stoul(address.substr(0, 4), nullptr, 16)),
                  static_cast<std::uint16_t>(std::stoul(address.substr(5, 4), nullptr, 16))};
}

// A display without the graphics mode: the report, then the key prompt, both on the
// text screen, which keeps them after the key.
TEST(StartUp, MonochromeDisplayGetsTheReportAndTheKeyPrompt) {
  FakePlatform fake = monochrome_fake();
  fake.later_keystrokes.push_back({'x', 0x2D});

  EXPECT_EQ(run_calendar(fake), kExitAfterReport);

  const std::string address = report_address(fake.standard_output);
  ASSERT_EQ(address.size(), 9u);
  EXPECT_TRUE(site_is_at(site_from_address(address),
                         place_in_source("calendar/calendar_main.cpp", "set_screen_mode(")))
      << address;
  EXPECT_EQ(fake.standard_output,
            expected_mode_report() + address + "\r\n\r\nHit any key to return to system\r\n");
  EXPECT_EQ(fake.console_row(1), "");
  EXPECT_EQ(fake.console_row(2), "Illegal function call in module ZANT     at address " + address);
  EXPECT_EQ(fake.console_row(3), "");
  EXPECT_EQ(fake.console_row(4), "Hit any key to return to system");
  EXPECT_EQ(fake.console_cursor, (TextPosition{5, 1}));
  EXPECT_EQ(fake.key_prompt_waits, 1);
  // The mode never changed, so the end sets none and the lines stay.
  EXPECT_EQ(fake.video_calls, std::vector<std::string>{"clear_text_screen"});
  EXPECT_TRUE(fake.diagnostics.empty());
}

// A console text (a report, the value of NO87) goes out in one write, however long. An
// output that refuses it keeps what it took and is not tried again for that text: the
// whole text goes to the diagnostic stream, once.
TEST(StartUp, ConsoleTextIsOneWriteAndARefusalIsNotRetried) {
  struct Case {
    std::optional<std::size_t> room;  // bytes the output takes before refusing
    const char* what;
  };
  const std::string no87(128 * 1024, 'n');
  for (const Case c : {Case{std::nullopt, "an output that takes everything"},
                       Case{0, "an output that refuses at once"},
                       Case{1000, "an output that fills up in the middle"}}) {
    FakePlatform fake = monochrome_fake();
    fake.output_is_console = false;
    fake.environment["NO87"] = no87;
    if (c.room) {
      fake.output_error = DeviceError::write_fault;
      fake.output_room = c.room;
    }
    (void)run_calendar(fake);
    const std::string shown = no87 + "\r\n";
    if (!c.room) {
      EXPECT_EQ(fake.standard_output.substr(0, shown.size()), shown) << c.what;
      EXPECT_EQ(fake.standard_output_writes, 2) << c.what << ": NO87's text, then the report";
      EXPECT_TRUE(fake.diagnostics.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(fake.standard_output, shown.substr(0, *c.room)) << c.what;
    EXPECT_EQ(fake.diagnostics.substr(0, shown.size()), shown) << c.what;
    EXPECT_EQ(fake.diagnostics.find(no87, 1), std::string::npos) << c.what << ": written twice";
  }
}

TEST(StartUp, RedirectedOutputGetsTheReportWithoutThePrompt) {
  for (const bool input_console : {true, false}) {
    FakePlatform fake = monochrome_fake();
    fake.output_is_console = false;
    fake.input_is_console = input_console;
    EXPECT_EQ(run_calendar(fake), kExitAfterReport);
    const std::string address = report_address(fake.standard_output);
    EXPECT_EQ(fake.standard_output, expected_mode_report() + address + "\r\n");
    EXPECT_EQ(fake.key_prompt_waits, 0);
  }
}

TEST(StartUp, RedirectedInputAloneStillSkipsThePrompt) {
  FakePlatform fake = monochrome_fake();
  fake.input_is_console = false;
  EXPECT_EQ(run_calendar(fake), kExitAfterReport);
  EXPECT_EQ(fake.key_prompt_waits, 0);
}

// Before the redirection is known the prompt is always given.
TEST(StartUp, OldSystemVersionIsRefusedWithThePromptEvenWhenRedirected) {
  FakePlatform fake;
  fake.os_version = OsVersion{2, 0};
  fake.output_is_console = false;
  fake.input_is_console = false;
  EXPECT_EQ(run_calendar(fake), kExitAfterReport);
  EXPECT_EQ(fake.standard_output,
            "\r\nRequires DOS 2.10 or later\r\n\r\nHit any key to return to system\r\n");
  EXPECT_EQ(fake.key_prompt_waits, 1);
  EXPECT_TRUE(fake.video_calls.empty());
}

TEST(StartUp, VersionGateBoundaries) {
  struct Case {
    OsVersion version;
    bool runs;
  };
  for (const Case c : {Case{{2, 9}, false}, Case{{2, 10}, true}, Case{{3, 0}, true}}) {
    FakePlatform fake;
    fake.os_version = c.version;
    fake.type('a', 0x1E);
    run_calendar(fake);
    EXPECT_EQ(fake.standard_output.find("Requires DOS") == std::string::npos, c.runs)
        << int{c.version.major} << "." << int{c.version.minor};
  }
}

TEST(StartUp, SystemOlderThanTwoEndsAtOnceSayingNothing) {
  FakePlatform fake;
  fake.os_version = OsVersion{1, 25};
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_TRUE(fake.standard_output.empty());
  EXPECT_TRUE(fake.video_calls.empty());
  EXPECT_EQ(fake.key_prompt_waits, 0);
}

TEST(StartUp, No87ValueIsShownBeforeAnythingElse) {
  struct Case {
    const char* value;
    const char* shown;
  };
  for (const Case c : {Case{"  coprocessor off", "coprocessor off\r\n"}, Case{"x", "x\r\n"},
                       Case{"", ""}, Case{"   ", ""}}) {
    FakePlatform fake = monochrome_fake();
    fake.output_is_console = false;
    fake.environment["NO87"] = c.value;
    run_calendar(fake);
    EXPECT_EQ(fake.standard_output.substr(0, std::string(c.shown).size() + 2),
              std::string(c.shown) + "\r\n")
        << '[' << c.value << ']';
  }
}

TEST(StartUp, LowLevelFailureOfTheRealArithmetic) {
  FakePlatform fake;
  fake.arithmetic_available = false;
  EXPECT_EQ(run_calendar(fake), kExitLowLevelFailure);
  EXPECT_EQ(fake.standard_output, "\r\nrun-time error R6002\r\n- floating point not loaded\r\n");
  EXPECT_EQ(fake.key_prompt_waits, 0);
  EXPECT_TRUE(fake.video_calls.empty());
}

TEST(StartUp, LowLevelReportTexts) {
  EXPECT_EQ(low_level_report(LowLevelFailure::integer_divide_by_zero),
            "\r\nrun-time error R6003\r\n- integer divide by 0\r\n");
}

// A normal run on a colour display from the text prompt: back in the start-up text
// mode at the end, nothing printed, status 0.
TEST(StartUp, NormalRunGivesTheStartUpTextModeBack) {
  FakePlatform fake;
  fake.type('a', 0x1E);
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_TRUE(fake.standard_output.empty());
  ASSERT_FALSE(fake.video_calls.empty());
  EXPECT_EQ(fake.video_calls.back(), "set_video_mode 3");
  EXPECT_EQ(fake.current_mode, 3);
  EXPECT_EQ(fake.console_cursor, (TextPosition{1, 1}));
  ASSERT_TRUE(fake.shown_raster.has_value());
  EXPECT_EQ(fake.key_prompt_waits, 0);
}

// Started in the graphics mode already: no mode is set at the end and the page stays,
// the display's cursor where the Calendar parked it.
TEST(StartUp, StartedInGraphicsModeLeavesThePage) {
  FakePlatform fake;
  fake.start_up_video.mode = VideoMode::graphics_640x200;
  fake.type('a', 0x1E);
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  for (const std::string& call : fake.video_calls) EXPECT_NE(call.rfind("set_video_mode", 0), 0u);
  EXPECT_EQ(fake.display_cursor, (TextPosition{9, 1}));
}

TEST(StartUp, ChangedEquipmentByteSetsTheModeAgain) {
  FakePlatform fake;
  fake.display = DisplayKind{DisplayAdapter::ega, Monitor::enhanced_colour};
  fake.start_up_video.mode = VideoMode::graphics_640x200;
  fake.on_poll = [&fake](int) { fake.equipment = 0x10; };
  fake.type('a', 0x1E);
  EXPECT_EQ(run_calendar(fake), kExitNormal);
  EXPECT_EQ(fake.equipment, 0x26);
  ASSERT_FALSE(fake.video_calls.empty());
  EXPECT_EQ(fake.video_calls.back(), "set_video_mode 6");
}

// A key typed during the prompt's pause is flushed: only a later key ends the wait.
TEST(StartUp, KeyTypedDuringThePromptPauseIsFlushed) {
  FakePlatform fake = monochrome_fake();
  fake.on_pause = [&fake] { fake.type('q', 0x10); };
  fake.later_keystrokes.push_back({'z', 0x2C});
  run_calendar(fake);
  EXPECT_TRUE(fake.keystrokes.empty());
  EXPECT_TRUE(fake.later_keystrokes.empty());
}

// Every code has its message; codes without one are "Unprintable error".
TEST(StartUp, MessageTable) {
  struct Case {
    std::uint16_t code;
    const char* message;
  };
  const Case cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {16, "String formula too complex"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {57, "Device I/O error"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {255, "Unprintable error"},
      {1, "Unprintable error"},
      {200, "Unprintable error"},
      {0x9000, "String space corrupt"},
      {0x9007, "Out of stack space"},
      {0x9800, "Requires DOS 2.10 or later"},
      {0x9802, "Out of memory"},
  };
  for (const Case c : cases) {
    EXPECT_EQ(error_message(static_cast<ErrorCode>(c.code)), c.message) << c.code;
  }
}

TEST(StartUp, ReportLayoutForEveryKindOfCode) {
  struct Case {
    ErrorCode code;
    const char* expected;
  };
  const Case cases[] = {
      {ErrorCode::overflow, "\r\nOverflow in module ZANT     at address 0012:3456\r\n"},
      {ErrorCode::out_of_stack_space,
       "\r\nOut of stack space in module ZANT     at address 0012:3456\r\n"},
      {ErrorCode::start_up_out_of_memory, "\r\nOut of memory\r\n"},
  };
  for (const Case c : cases) {
    FakePlatform fake;
    Platform platform = fake.platform();
    zant::Run run(platform);
    run.state.error_code = c.code;
    run.state.error_site = CallSite{0x0012, 0x3456};
    EXPECT_EQ(run_time_error_report(run, "ZANT    "), c.expected);
  }
}

}  // namespace
}  // namespace zant::testing
