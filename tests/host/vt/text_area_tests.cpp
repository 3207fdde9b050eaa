#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/vt/text_area.hpp"

namespace zant::host {
namespace {

struct CellCase {
  WindowSize window;
  std::optional<PixelSize> replied;
  std::optional<PixelSize> expected;
  const char* what;
};

// A wrong cell size counts xterm's inner border into the cells (and the image runs a
// few pixels past them), prefers a stale reply to the window's own pixels, or divides
// by nothing.
TEST(TerminalGraphics, FindsTheCellSizeFromTheWindowElseTheReply) {
  const CellCase cases[] = {
      {{24, 80, 484, 316}, std::nullopt, PixelSize{6, 13}, "xterm: its 2-pixel border cut"},
      {{38, 111, 999, 684}, PixelSize{999, 684}, PixelSize{9, 18}, "kitty: both say the same"},
      {{24, 80, 800, 456}, PixelSize{500, 300}, PixelSize{10, 19}, "the window wins"},
      {{25, 80, 0, 0}, PixelSize{800, 500}, PixelSize{10, 20}, "no pixels: the reply"},
      {{25, 80, 0, 0}, std::nullopt, std::nullopt, "no pixels, no reply"},
      {{25, 80, 800, 0}, std::nullopt, std::nullopt, "half a size is none"},
      {{0, 0, 800, 500}, std::nullopt, std::nullopt, "no cells"},
      {{25, 80, 40, 20}, std::nullopt, std::nullopt, "cells of less than a pixel"},
  };
  for (const CellCase& c : cases) {
    EXPECT_EQ(cell_size_of(c.window, c.replied), c.expected) << c.what;
  }
  EXPECT_EQ(text_area_of({24, 80, 484, 316}, {6, 13}), (PixelSize{480, 312}));
}

}  // namespace
}  // namespace zant::host
