// Displays that show the page to nobody.
//
// `offscreen`: a colour display that can show the graphics mode and keeps nothing of
// it (a snapshot wrapper keeps the page). `none`: a monochrome text display without the
// graphics mode. Neither draws anything; both leave the terminal alone.
//
// Implements [x] VideoService [ ] KeyboardService (pairs with the host's keyboard)
#pragma once

#include "platform/null_platform.hpp"

namespace zant::host {

class HeadlessDisplay : public NullVideoService {
 public:
  enum class Kind { offscreen, none };
  explicit HeadlessDisplay(Kind kind);

  VideoState video_state() override;
  DisplayKind display_kind() override;

 private:
  Kind kind_;
};

}  // namespace zant::host
