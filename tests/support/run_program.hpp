// Runs a module (the Calendar by default) from start-up to end on a fake platform.
#pragma once

#include "runtime/start_up.hpp"
#include "support/fake_platform.hpp"

namespace zant::testing {

int run_calendar(FakePlatform& fake);
int run_module(FakePlatform& fake, const Module& module);

// A fake whose display is a monochrome text adapter: no graphics mode.
FakePlatform monochrome_fake();

}  // namespace zant::testing
