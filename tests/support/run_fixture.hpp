// A run of its own on a fake machine, for tests of one service at a time.
#pragma once

#include <gtest/gtest.h>

#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "support/fake_platform.hpp"
#include "system/run_time_error.hpp"

namespace zant::testing {

class RunTest : public ::testing::Test {
 protected:
  RunTest() : platform_(fake.platform()), run(platform_) {}

  // Runs an operation; returns the error it raised, or none.
  template <typename Operation>
  ErrorCode error_of(Operation&& operation) {
    try {
      operation();
    } catch (const RunTimeErrorRaised&) {
      return run.state.error_code;
    }
    return ErrorCode::none;
  }

  FakePlatform fake;

 private:
  Platform platform_;

 protected:
  zant::Run run;
};

}  // namespace zant::testing
