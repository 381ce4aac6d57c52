// Frame time of the whole frontend (game frame, 3D view, UI) at 1280x720 on the software
// renderer: `LP_NUM_THREADS=2 ./frontend_bench` (two rasteriser threads unless set otherwise; no X
// server needed). Each iteration is one frame, drawn, presented and waited for.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#ifdef KB_HAVE_FRONTEND
#include "OffscreenSession.h"
#endif

namespace {

#ifdef KB_HAVE_FRONTEND
void frame(benchmark::State& state, const std::string& scene, double at) {
  setenv("LP_NUM_THREADS", "2", 0);
  const auto session = kb::bench::offscreenSession(state, scene, 1280, 720, at);
  if (!session) return;
  for (int i = 0; i < 10; ++i) session->frame();  // shaders compiled, caches warm
  double total = 0.0;
  for (auto _ : state) total += session->frame();
  state.counters["ms/frame"] = total / static_cast<double>(state.iterations());
  state.counters["fps"] = 1000.0 * static_cast<double>(state.iterations()) / total;
  state.counters["shapes"] = session->shapesDrawn();
}

BENCHMARK_CAPTURE(frame, bout, std::string("Match1"), 2.0)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(frame, ringWalk, std::string("enterRing"), 4.0)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(frame, career, std::string("Level1"), 1.0)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_CAPTURE(frame, mainMenu, std::string("MainMenu"), 0.5)->Unit(benchmark::kMillisecond)->Iterations(200);
#else
void frontendMissing(benchmark::State& state) { state.SkipWithError("built without the frontend (SDL2, epoxy)"); }
BENCHMARK(frontendMissing);
#endif

}  // namespace
