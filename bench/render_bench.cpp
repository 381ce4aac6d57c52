// The look's frame budgets, on the software renderer: each frame of a bout timed on its own, so
// the median and the 99th percentile can be read, and the process's resident memory once the bout
// has been drawn. Arguments: width, height and the crowd (32: Match1 as shipped; 1000: its seats
// copied row behind row, as the bout benchmark fills them). The rasteriser's threads are set from
// outside, per run:
//   LP_NUM_THREADS=2 build/bench/render_bench --benchmark_filter=BoutFrame/1280/720/32
//   LP_NUM_THREADS=4 build/bench/render_bench --benchmark_filter=BoutFrame/1920
// (bench/render_budget.sh runs both and prints each figure against its budget).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef KB_HAVE_FRONTEND
#include "../tests/soak/CrowdFill.h"
#include "OffscreenSession.h"
#include "ResidentMemory.h"
#include "platform/core/Engine.h"
#endif

namespace {

#ifdef KB_HAVE_FRONTEND
void BoutFrame(benchmark::State& state) {
  const auto session =
      kb::bench::offscreenSession(state, "Match1", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2.0);
  if (!session) return;
  kb::Engine& engine = session->engine();
  state.counters["spectators"] = kb::soak::fillCrowd(engine, engine.scene(), static_cast<int>(state.range(2)));
  for (int i = 0; i < 30; ++i) session->frame();  // shaders compiled, every mesh uploaded
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(session->frame());
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["rss_mb"] = kb::bench::residentMb();
}
BENCHMARK(BoutFrame)
    ->Args({1280, 720, 32})
    ->Args({1920, 1080, 32})
    ->Args({1280, 720, 1000})
    ->Args({1920, 1080, 1000})
    ->Iterations(300)->Unit(benchmark::kMillisecond);
#else
void frontendMissing(benchmark::State& state) { state.SkipWithError("built without the frontend (SDL2, epoxy)"); }
BENCHMARK(frontendMissing);
#endif

}  // namespace
