// The whole page through the scripted machine: start-up, the sixteen steps with their
// 35 date reads, one key, and the end of the run.
#include <benchmark/benchmark.h>

#include "support/fake_platform.hpp"
#include "support/run_program.hpp"

namespace zant::testing {
namespace {

void BM_WholePage(benchmark::State& state) {
  FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 7}});
  for (auto _ : state) {
    fake.type('a', 0x1E);
    fake.video_calls.clear();
    benchmark::DoNotOptimize(run_calendar(fake));
    benchmark::DoNotOptimize(fake.shown_raster);
  }
  state.counters["date_reads_per_page"] =
      benchmark::Counter(static_cast<double>(fake.date_reads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholePage);

// The same with a fresh machine for every page, as a test builds one.
void BM_WholePageOnAFreshMachine(benchmark::State& state) {
  for (auto _ : state) {
    FakePlatform fake;
    fake.set_dates({CalendarDate{2009, 9, 7}});
    fake.type('a', 0x1E);
    benchmark::DoNotOptimize(run_calendar(fake));
    benchmark::DoNotOptimize(fake.shown_raster);
  }
}
BENCHMARK(BM_WholePageOnAFreshMachine);

}  // namespace
}  // namespace zant::testing
