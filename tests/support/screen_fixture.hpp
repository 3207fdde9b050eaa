// A run on a fake colour display, already in the graphics mode, for tests of the
// screen services one at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "screen/screen_mode.hpp"
#include "support/fake_platform.hpp"
#include "system/run.hpp"
#include "system/run_end.hpp"

namespace zant::testing {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : platform_(fake.platform()), run(platform_) {
    run.state.graphics_mode_available = true;
    run.state.redirection_known = true;
    set_screen_mode(run, here(), kGraphicsScreenMode);
  }

  // The text of one cell, when it holds exactly the glyph of a character; '?' otherwise.
  char cell_char(int row, int column) const;
  // The characters of a row from a column on, as cell_char reads them.
  std::string row_text(int row, int column, int count) const;
  bool cell_blank(int row, int column) const;
  // Runs an operation that must fail; returns the error it raised.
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
