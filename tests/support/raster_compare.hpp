// Whole-raster comparison that names the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/raster.hpp"

namespace zant::testing {

int pixel_of(const Raster& raster, int x_px, int y_px);
void set_pixel_of(Raster& raster, int x_px, int y_px, int colour);

// Passes when both rasters are equal; otherwise names the first differing pixel (in
// reading order) and how many pixels differ in all.
::testing::AssertionResult rasters_equal(const Raster& actual, const Raster& expected);

// Lit corners and an uneven pattern: whatever mirrors, shifts, inverts or swaps the
// bit order within a byte of it no longer equals it.
Raster uneven_raster();

// The raster of text drawn with the font into cells: for tests that build the expected
// page from its texts.
void draw_text(Raster& raster, int row, int column, const std::string& text);

}  // namespace zant::testing
