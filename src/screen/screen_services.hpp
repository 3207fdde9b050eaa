// The records of one run that the screen services add to the system's: the
// GraphicsScreen and the DrawingState of line drawing.
#pragma once

#include "screen/graphics_screen.hpp"
#include "system/system_services.hpp"

namespace zant {

struct ScreenServices : SystemServices {
  using SystemServices::SystemServices;

  GraphicsScreen screen{};
  DrawingState drawing{};

 protected:
  ~ScreenServices() = default;
};

}  // namespace zant
