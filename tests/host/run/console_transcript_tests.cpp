#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/run/console_transcript.hpp"
#include "support/fake_platform.hpp"

namespace zant::host {
namespace {

struct WrittenAgain {
  std::string console;
  std::string diagnostics;
  std::string order;  // "c" and "d" in the order they were written again
};

// While the run's screen hides the terminal, what goes to the console and to a
// diagnostic stream that is the terminal too is written on as ever and kept; once the
// screen is left, both are written again, the console text first. A wrong transcript loses
// the report that the standard output refused (a full disk, a closed pipe) with the
// run's screen, or writes a diagnostic again that went to a file.
TEST(TranscribingOperatingSystem, KeepsTheConsoleTextAndTheDiagnosticsForTheUsersScreen) {
  for (const bool diagnostics_on_terminal : {true, false}) {
    testing::FakePlatform machine;
    WrittenAgain written_again;
    auto transcript = std::make_unique<ConsoleTranscript>(
        [&](std::string_view text) {
          written_again.console += text;
          written_again.order += 'c';
        },
        diagnostics_on_terminal ? std::function<void(std::string_view)>([&](std::string_view text) {
          written_again.diagnostics += text;
          written_again.order += 'd';
        })
                                : std::function<void(std::string_view)>());
    std::string watched;
    transcript->watch_diagnostics([&](std::string_view kept) { watched = kept; });
    TranscribingOperatingSystem console(machine, *transcript);
    console.write_diagnostic("before the screen\n");
    transcript->start_keeping();
    EXPECT_FALSE(console.write_standard_output("NO87 text\r\n").has_value());
    console.write_diagnostic("Device fault in module ZANT\r\n");
    EXPECT_EQ(watched, diagnostics_on_terminal ? "Device fault in module ZANT\r\n" : "");
    EXPECT_EQ(machine.diagnostics, "before the screen\nDevice fault in module ZANT\r\n");
    transcript->write_again();
    EXPECT_EQ(watched, "");
    EXPECT_EQ(written_again.console, "NO87 text\r\n");
    if (diagnostics_on_terminal) {
      EXPECT_EQ(written_again.diagnostics, "Device fault in module ZANT\r\n");
      EXPECT_EQ(written_again.order, "cd");
    } else {
      EXPECT_EQ(written_again.diagnostics, "");
      EXPECT_EQ(written_again.order, "c");
    }
    console.write_diagnostic("after\n");
    transcript->write_again();
    EXPECT_EQ(written_again.order, diagnostics_on_terminal ? "cd" : "c")
        << "kept after it was written again";
  }
}

}  // namespace
}  // namespace zant::host
