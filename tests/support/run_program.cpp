/*
 * Runs a module through start_up on a platform taken from the caller's fake, which the caller can
 * inspect afterwards, and prepares a fake with a monochrome text display.
 */
#include "support/run_program.hpp"

#include "calendar/calendar.hpp"

namespace zant::testing {

int run_module(FakePlatform& fake, const Module& module) {
  Platform platform = fake.platform();
  return start_up(platform, module);
}

int run_calendar(FakePlatform& fake) {
  return run_module(fake, kCalendarModule);
}

FakePlatform monochrome_fake() {
  FakePlatform fake;
  fake.display = DisplayKind{DisplayAdapter::monochrome, Monitor::monochrome};
  fake.start_up_video.mode = VideoMode::monochrome_text_80x25;
  fake.start_up_video.cursor = TextPosition{12, 1};
  fake.equipment = 0x30;
  return fake;
}

}  // namespace zant::testing
