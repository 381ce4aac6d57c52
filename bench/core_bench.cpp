// Engine core costs: delayed calls (schedule and fire) and the per-frame cost of a scene of
// behaviours.
#include <benchmark/benchmark.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace {

class Ticker : public kb::Behaviour {
 public:
  long ticks = 0;
  float acc = 0;
  void Tick() { ++ticks; }
  void update() override { acc += static_cast<float>(kb::Time::deltaTime()); }
  template <class R>
  static void reflect(R& r) {
    r.op("Tick", &Ticker::Tick);
  }
};

// Schedules N delayed calls spread over 10 s of game time, then runs frames until all fired.
// Reported per call (schedule + fire); flat as N grows means the queue stays O(log n).
void DelayedCalls(benchmark::State& state) {
  kb::TypeRegistry::global().add<Ticker>("Ticker");
  const long n = state.range(0);
  for (auto _ : state) {
    kb::Engine engine{kb::Catalogue()};
    auto* t = engine.newScene("Bench").createObject("T")->addComponent<Ticker>();
    for (long i = 0; i < n; ++i) t->invoke("Tick", static_cast<double>(i % 600) / 60.0);
    while (t->ticks < n) engine.frame(1.0 / 60.0);
    benchmark::DoNotOptimize(t->ticks);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DelayedCalls)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void FrameOf1000Behaviours(benchmark::State& state) {
  kb::TypeRegistry::global().add<Ticker>("Ticker");
  kb::Engine engine{kb::Catalogue()};
  kb::Scene& s = engine.newScene("Bench");
  for (int i = 0; i < 1000; ++i) s.createObject("O" + std::to_string(i))->addComponent<Ticker>();
  engine.frame(1.0 / 60.0);
  for (auto _ : state) engine.frame(1.0 / 60.0);
}
BENCHMARK(FrameOf1000Behaviours)->Unit(benchmark::kMicrosecond);

}  // namespace
