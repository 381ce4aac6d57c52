// What a bout costs without rendering: the simulation of one frame of the Match1 scene from the
// catalogue (both rigged fighters fighting through the on-screen controls, the HUD, markers and
// sparks, every system installed) with its crowd filled to N clip-animated spectators, and the
// resident memory of the process in a bout. Budgets: 0.25 ms a frame, 150 MB resident.
// Run on one core: taskset -c 2 build-perf/bench/bout_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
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
BENCHMARK(BoutFrame)->Arg(32)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// A fixed number of frames for bench/profile.sh (callgrind is some fifty times slower than the
// timed runs, so the timed benchmarks would take minutes under it).
void BoutProfile(benchmark::State& state) {
  kb::Random::seed(1);
  kb::soak::BoutDriver bout("Match1", static_cast<int>(state.range(0)));
  bout.run(10.0);
  for (auto _ : state) profiledFrame(bout);
}
BENCHMARK(BoutProfile)->Arg(32)->Arg(200)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same over eighty seconds of play, as BoutFrame's timed frames run them: at least one decided
// bout with the replays its end asks for and the reload of the next (bench/profile.sh with
// PROFILE_FRAMES=cycle).
void BoutCycleProfile(benchmark::State& state) {
  kb::Random::seed(1);
  kb::soak::BoutDriver bout("Match1", static_cast<int>(state.range(0)));
  bout.run(10.0);
  for (auto _ : state) profiledFrame(bout);
  state.counters["bouts_decided"] = bout.boutsDecided();
}
BENCHMARK(BoutCycleProfile)->Arg(32)->Arg(200)->Arg(1000)->Iterations(4800)->Unit(benchmark::kMicrosecond);

// The slowest frames of whole bouts, as a player meets them: a fresh engine loads Match1 (as
// shipped, 32 spectators) the way the ring walk does, then every frame is timed on the thread's
// CPU clock (steady on a busy machine, where wall time counts other programs' turns) through
// three decided bouts, the restarts' loads included. Budget: no frame over 2 ms.
double threadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void BoutSlowestFrame(benchmark::State& state) {
  double slowest = 0.0, slowestAt = 0.0, load = 0.0, second = 0.0;
  long frames = 0, over = 0;
  for (auto _ : state) {
    kb::Random::seed(1);
    const double l0 = threadCpuUs();
    kb::soak::BoutDriver bout("Match1", 0);
    load = threadCpuUs() - l0;
    std::vector<double> times;
    while (bout.boutsDecided() < 3 && frames < 60L * 60 * 10) {
      const double t0 = threadCpuUs();
      bout.frame();
      times.push_back(threadCpuUs() - t0);
      ++frames;
    }
    const auto worst = std::max_element(times.begin(), times.end());
    slowest = *worst;
    slowestAt = static_cast<double>(worst - times.begin()) / 60.0;
    std::nth_element(times.begin(), times.end() - 2, times.end());
    second = times[times.size() - 2];
    over = std::count_if(times.begin(), times.end(), [](double us) { return us > 2000.0; });
  }
  state.counters["load_ms"] = load / 1000.0;
  state.counters["slowest_frame_ms"] = slowest / 1000.0;
  state.counters["slowest_at_s"] = slowestAt;
  state.counters["second_slowest_ms"] = second / 1000.0;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_over_2ms"] = static_cast<double>(over);
  state.counters["ratio_to_budget"] = slowest / 2000.0;
}
BENCHMARK(BoutSlowestFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// A replay's start after ten seconds of a bout with N spectators: the recording taken and a ghost
// made of every recorded object, all in the frame that asks for it (thread CPU time).
void BoutReplayStart(benchmark::State& state) {
  kb::Random::seed(1);
  kb::soak::BoutDriver bout("Match1", static_cast<int>(state.range(0)));
  bout.run(10.0);
  auto* replay = bout.engine().system<kb::ReplayService>();
  double worst = 0.0;
  for (auto _ : state) {
    replay->skipPlayback();
    const double t0 = threadCpuUs();
    replay->beginPlayback();
    worst = std::max(worst, threadCpuUs() - t0);
  }
  replay->skipPlayback();
  state.counters["slowest_ms"] = worst / 1000.0;
}
BENCHMARK(BoutReplayStart)->Arg(32)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The first replay a player meets: one start after ten seconds of a bout with N spectators, as the
// referee asks for it (kept out of line so a profiler can count exactly it: --toggle-collect).
[[gnu::noinline]] void profiledReplayStart(kb::ReplayService& replay) { replay.beginPlayback(); }

void BoutReplayFirstStart(benchmark::State& state) {
  double ms = 0.0;
  for (auto _ : state) {
    kb::Random::seed(1);
    kb::soak::BoutDriver bout("Match1", static_cast<int>(state.range(0)));
    bout.run(10.0);
    auto* replay = bout.engine().system<kb::ReplayService>();
    const double t0 = threadCpuUs();
    profiledReplayStart(*replay);
    ms = (threadCpuUs() - t0) / 1000.0;
    replay->skipPlayback();
  }
  state.counters["start_ms"] = ms;
  state.counters["ratio_to_budget"] = ms / 2.0;
}
BENCHMARK(BoutReplayFirstStart)->Arg(32)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
