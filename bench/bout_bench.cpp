// What a bout costs without rendering: the simulation of one frame of the Match1 scene from the
// catalogue (both rigged fighters fighting through the on-screen controls, the HUD, markers and
// sparks, every system installed) with its crowd filled to N clip-animated spectators, and the
// resident memory of the process in a bout. Budgets: 0.25 ms a frame, 150 MB resident.
// Run on one core: taskset -c 2 build-perf/bench/bout_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "../tests/soak/BoutDriver.h"
#include "platform/core/Random.h"
#include "platform/replay/ReplayService.h"

namespace {

constexpr double kFrameBudgetUs = 250.0;
constexpr double kMemoryBudgetMb = 150.0;

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One frame, kept out of line so a profiler can count exactly the frames (bench/profile.sh
// collects only inside it).
[[gnu::noinline]] void profiledFrame(kb::soak::BoutDriver& bout) { bout.frame(); }

// Frames of a bout in progress; the first ten seconds (the referee's call, the walk in) are
// played before timing starts. A decided bout starts again (its reload is part of the cost).
void BoutFrame(benchmark::State& state) {
  kb::Random::seed(1);
  kb::soak::BoutDriver bout("Match1", static_cast<int>(state.range(0)));
  bout.run(10.0);
  const int decidedBefore = bout.boutsDecided();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) profiledFrame(bout);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  const double perFrame = us / static_cast<double>(state.iterations());
  state.counters["spectators"] = bout.spectators();
  state.counters["frame_us"] = perFrame;
  state.counters["ratio_to_budget"] = perFrame / kFrameBudgetUs;
  state.counters["bouts_decided"] = bout.boutsDecided() - decidedBefore;
  state.counters["routines"] = static_cast<double>(bout.engine().routineCount());
  state.counters["pending_calls"] = static_cast<double>(bout.engine().scheduler().pending());
  // The replay package's recording of this bout: memory per recorded second (budget 32 KB).
  if (auto* replay = bout.engine().system<kb::ReplayService>()) {
    const auto& rec = replay->recording();
    const double perSecond = static_cast<double>(rec.bytesUsed()) / rec.seconds();
    state.counters["replay_bytes_per_s"] = perSecond;
    state.counters["replay_ratio_to_budget"] = perSecond / (32.0 * 1024.0);
  }
}
BENCHMARK(BoutFrame)->Arg(32)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// A fixed number of frames for bench/profile.sh (callgrind is some fifty times slower than the
// timed runs, so the timed benchmarks would take minutes under it).
void BoutProfile(benchmark::State& state) {
  kb::Random::seed(1);
  kb::soak::BoutDriver bout("Match1", static_cast<int>(state.range(0)));
  bout.run(10.0);
  for (auto _ : state) profiledFrame(bout);
}
BENCHMARK(BoutProfile)->Arg(32)->Arg(200)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Resident memory after a minute of game time in a bout with 200 spectators.
void BoutResidentMemory(benchmark::State& state) {
  kb::Random::seed(1);
  double mb = 0.0;
  for (auto _ : state) {
    kb::soak::BoutDriver bout("Match1", 200);
    bout.run(60.0);
    mb = residentMb();
  }
  state.counters["resident_MB"] = mb;
  state.counters["ratio_to_budget"] = mb / kMemoryBudgetMb;
}
BENCHMARK(BoutResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
