// The records of one run that the system services keep, and the machine it runs on.
//
// Each layer of the core adds its own records to these: the screen services theirs
// (ScreenServices), the run the whole (Run). An operation takes the part of the run its
// layer owns, so that no layer needs to know the ones above it; a Run is passed to all
// of them as it stands.
#pragma once

#include "platform/platform.hpp"
#include "system/run_time_state.hpp"
#include "system/temporary_strings.hpp"

namespace zant {

struct SystemServices {
  explicit SystemServices(Platform& p) : platform(p) {}
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  Platform& platform;
  RunTimeState state{};
  TemporaryStrings strings{};

 protected:
  ~SystemServices() = default;
};

}  // namespace zant
