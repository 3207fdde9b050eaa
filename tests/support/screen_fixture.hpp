// A run on a fake colour display, already in the graphics mode, for tests of the
// screen services one at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "screen/screen_mode.hpp"
#include "support/run_fixture.hpp"

namespace zant::testing {

class ScreenTest : public RunTest {
 protected:
  ScreenTest() {
    run.state.graphics_mode_available = true;
    run.state.redirection_known = true;
    set_screen_mode(run, here(), kGraphicsScreenMode);
  }

  // The text of one cell, when it holds exactly the glyph of a character; '?' otherwise.
  char cell_char(int row, int column) const;
  // The characters of a row from a column on, as cell_char reads them.
  std::string row_text(int row, int column, int count) const;
  bool cell_blank(int row, int column) const;
};

}  // namespace zant::testing
