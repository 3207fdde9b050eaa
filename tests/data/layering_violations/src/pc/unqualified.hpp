// A quoted include that does not name its folder.
#include "raster.hpp"
