#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/run/console_replay.hpp"
#include "support/fake_platform.hpp"

namespace zant::host {
namespace {

struct Replayed {
  std::string console;
  std::string diagnostics;
  std::string order;  // "c" and "d" in the order they were written again
};

// While the run's screen hides the terminal, what goes to the console and to a
// diagnostic stream that is the terminal too is written on as ever and kept; once the
// screen is left, both are written again, the console text first. A wrong replay loses
// the report that the standard output refused (a full disk, a closed pipe) with the
// run's screen, or writes a diagnostic again that went to a file.
TEST(ReplayingConsole, KeepsTheConsoleTextAndTheDiagnosticsForTheUsersScreen) {
  for (const bool diagnostics_on_terminal : {true, false}) {
    testing::FakePlatform machine;
    Replayed replayed;
    auto replay = std::make_unique<ConsoleReplay>(
        [&](std::string_view text) {
          replayed.console += text;
          replayed.order += 'c';
        },
        diagnostics_on_terminal ? std::function<void(std::string_view)>([&](std::string_view text) {
          replayed.diagnostics += text;
          replayed.order += 'd';
        })
                                : std::function<void(std::string_view)>());
    std::string watched;
    replay->watch_diagnostics([&](std::string_view kept) { watched = kept; });
    ReplayingConsole console(machine, *replay);
    console.write_diagnostic("before the screen\n");
    replay->start_keeping();
    EXPECT_FALSE(console.write_standard_output("NO87 text\r\n").has_value());
    console.write_diagnostic("Device fault in module ZANT\r\n");
    EXPECT_EQ(watched, diagnostics_on_terminal ? "Device fault in module ZANT\r\n" : "");
    EXPECT_EQ(machine.diagnostics, "before the screen\nDevice fault in module ZANT\r\n");
    replay->replay();
    EXPECT_EQ(watched, "");
    EXPECT_EQ(replayed.console, "NO87 text\r\n");
    if (diagnostics_on_terminal) {
      EXPECT_EQ(replayed.diagnostics, "Device fault in module ZANT\r\n");
      EXPECT_EQ(replayed.order, "cd");
    } else {
      EXPECT_EQ(replayed.diagnostics, "");
      EXPECT_EQ(replayed.order, "c");
    }
    console.write_diagnostic("after\n");
    replay->replay();
    EXPECT_EQ(replayed.order, diagnostics_on_terminal ? "cd" : "c") << "kept after the replay";
  }
}

}  // namespace
}  // namespace zant::host
