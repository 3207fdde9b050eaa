// Host code that reaches behind the door.
#include "screen/graphics_screen.hpp"
