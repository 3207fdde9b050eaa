// One run of the program: every record the services keep, in one object passed by
// reference, so that a process can run the program any number of times.
#pragma once

#include "screen/screen_services.hpp"

namespace zant {

// The whole run: the system's and the screen's records, which every operation reaches
// through the part its layer owns.
struct Run final : ScreenServices {
  using ScreenServices::ScreenServices;
};

}  // namespace zant
