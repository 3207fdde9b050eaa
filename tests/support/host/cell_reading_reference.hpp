// The cell reading as first written: every pixel and every glyph looked at one by one.
// It is kept as the reference that the fast reading in src/host/common must match
// exactly, cell for cell, on any raster; the tests and the cell benchmark run it beside
// the real one.
#pragma once

#include "host/page/cell_reading.hpp"

namespace zant::host::reference {

TextPage read_cells(const Raster& raster);

}  // namespace zant::host::reference
