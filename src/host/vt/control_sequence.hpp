// Pieces of the terminal's control sequences (ECMA-48) that more than one reader or
// writer needs: the numbers of a sequence's parameters and the cursor's move.
//
// Implements [x] reading CSI parameters [x] writing CUP (pure)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zant::host {

// The ";"-separated numbers of a sequence's parameters: an empty one is 0, a ":"
// sub-parameter and any other byte are skipped, and a number too large for any size
// stops growing. Never empty.
std::vector<int> csi_numbers(std::string_view parameters);

// CSI row ; column H, the cursor to the cell counted from 0, 0 at the top-left.
std::string cursor_to(int row, int column);

}  // namespace zant::host
