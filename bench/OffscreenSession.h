#pragma once
// The windowless frontend the frame benchmarks draw: `scene` at width x height from game time `at`,
// without vsync, on the offscreen driver (no display needed). When it cannot start (no GL driver)
// the benchmark is marked skipped with the reason and nullptr comes back.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>

#include "frontend/Frontend.h"

namespace kb::bench {

inline std::unique_ptr<FrontendSession> offscreenSession(benchmark::State& state, const std::string& scene, int width,
                                                         int height, double at) {
  FrontendOptions o;
  o.firstScene = scene;
  o.width = width;
  o.height = height;
  o.at = at;
  o.vsync = false;
  o.benchFrames = 1;  // an offline run: the offscreen driver without a display
  try {
    return std::make_unique<FrontendSession>(o);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

}  // namespace kb::bench
