#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "host/posix/signal_guard.hpp"

namespace zant::host {
namespace {

// The guard is process-wide and installs once: each case runs in a fresh process.
class SignalGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A signal that whoever started zant set to be ignored (nohup, `trap '' HUP`, a
// background job's SIGINT and SIGQUIT) stays ignored; the others end the process by
// that signal once the terminal is given back. A wrong guard catches every fatal
// signal, so that a run under nohup dies when its terminal hangs up.
TEST_F(SignalGuardTest, IgnoredSignalsStayIgnored) {
  for (const int signal_number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    EXPECT_EXIT(
        {
          (void)std::signal(signal_number, SIG_IGN);
          signal_guard::install();
          (void)std::raise(signal_number);
          _exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << signal_number;
    EXPECT_EXIT(
        {
          signal_guard::install();
          (void)std::raise(signal_number);
          _exit(0);
        },
        ::testing::KilledBySignal(signal_number), "")
        << "signal " << signal_number;
  }
  // A stop ignored (a shell without job control) stays ignored too.
  EXPECT_EXIT(
      {
        (void)std::signal(SIGTSTP, SIG_IGN);
        signal_guard::install();
        (void)std::raise(SIGTSTP);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zant::host
