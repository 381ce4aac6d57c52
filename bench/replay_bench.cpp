// The replay package's costs in a bout-sized scene (two fighters of 30 bones, ten moving bodies):
// the frame cost of recording (frames with and without the package), one sample on its own, a
// playback request, and the memory per recorded second (counter "bytes_per_s"). Match1Recording
// does the same in the real first match (two rigged fighters, a clip-animated crowd): its
// "bytes_per_s" is the figure held to the budget of 32 KB per recorded second.
#include <benchmark/benchmark.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimTypes.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/replay/ReplayService.h"
#include "game_registry.h"

namespace {

constexpr int kBones = 30;
constexpr int kBodies = 10;

// Turns every bone a little each frame, as an animation step would.
class Sway : public kb::Behaviour {
 public:
  void update() override {
    const float t = static_cast<float>(kb::Time::time());
    transform().localPosition.x = std::sin(t);
    sway(gameObject(), t);
  }
  static void sway(kb::GameObject& o, float t) {
    for (const auto& c : o.children()) {
      c->transform().localRotation = glm::angleAxis(0.3f * std::sin(t), kb::kUp);
      sway(*c, t);
    }
  }
};

void buildBout(kb::Engine& engine) {
  kb::registerAnimTypes();
  kb::registerPhysicsTypes();
  kb::TypeRegistry::global().add<Sway>("Sway");
  kb::Scene& s = engine.newScene("Match1");
  for (const char* name : {"Player", "Opponent"}) {
    kb::GameObject* root = s.createObject(name);
    root->addComponent<kb::Animator>();
    // A spine of 10 with two arms of 10: 30 bones.
    kb::GameObject* spine = root;
    for (int i = 0; i < kBones / 3; ++i) spine = s.createObject("Spine" + std::to_string(i), spine);
    for (const char* side : {"L", "R"}) {
      kb::GameObject* arm = spine;
      for (int i = 0; i < kBones / 3; ++i) arm = s.createObject(std::string(side) + "Arm" + std::to_string(i), arm);
    }
    root->addComponent<Sway>();
  }
  for (int i = 0; i < kBodies; ++i) {
    kb::GameObject* b = s.createObject("Body" + std::to_string(i));
    b->addComponent<kb::RigidBody>();
    b->addComponent<Sway>();
  }
  s.createObject("Static");
}

void FrameWithoutRecording(benchmark::State& state) {
  kb::Engine engine{kb::Catalogue()};
  buildBout(engine);
  for (auto _ : state) engine.frame(1.0 / 60.0);
}
BENCHMARK(FrameWithoutRecording)->Unit(benchmark::kMicrosecond);

void FrameWithRecording(benchmark::State& state) {
  kb::Engine engine{kb::Catalogue()};
  engine.addSystem(std::make_unique<kb::ReplayService>(engine));
  buildBout(engine);
  for (int i = 0; i < 600; ++i) engine.frame(1.0 / 60.0);  // fill the ring first
  for (auto _ : state) engine.frame(1.0 / 60.0);
  const auto* r = engine.system<kb::ReplayService>();
  state.counters["bytes_per_s"] = static_cast<double>(r->recording().bytesUsed()) / r->recording().seconds();
  state.counters["tracks"] = static_cast<double>(r->recording().trackCount());
}
BENCHMARK(FrameWithRecording)->Unit(benchmark::kMicrosecond);

void OneSample(benchmark::State& state) {
  kb::Engine engine{kb::Catalogue()};
  buildBout(engine);
  kb::ReplayRecording rec;
  rec.discover(engine.scene());
  double t = 0.0;
  for (int i = 0; i < 300; ++i) rec.sample(t += 1.0 / 30);
  for (auto _ : state) rec.sample(t += 1.0 / 30);
  state.counters["bytes_per_s"] = static_cast<double>(rec.bytesUsed()) / rec.seconds();
}
BENCHMARK(OneSample)->Unit(benchmark::kMicrosecond);

void BeginPlayback(benchmark::State& state) {
  kb::Engine engine{kb::Catalogue()};
  engine.addSystem(std::make_unique<kb::ReplayService>(engine));
  buildBout(engine);
  for (int i = 0; i < 600; ++i) engine.frame(1.0 / 60.0);
  auto* r = engine.system<kb::ReplayService>();
  for (auto _ : state) r->beginPlayback();
  state.counters["bytes_with_playback"] = static_cast<double>(r->bytesUsed());
}
BENCHMARK(BeginPlayback)->Unit(benchmark::kMicrosecond);

void Match1Recording(benchmark::State& state) {
  auto engine = kb::createGameEngine();
  if (!engine->loadNow("Match1")) {
    state.SkipWithError("no Match1 scene");
    return;
  }
  for (int i = 0; i < 20 * 60; ++i) engine->frame(1.0 / 60.0);  // 20 s: the ring is full
  const auto* r = engine->system<kb::ReplayService>();
  kb::ReplayRecording rec = r->recording();
  double t = rec.frame(rec.frameCount() - 1).time;
  for (auto _ : state) rec.sample(t += 1.0 / 30);  // one sample of the real scene
  const double perSecond = static_cast<double>(r->recording().bytesUsed()) / r->recording().seconds();
  state.counters["bytes_per_s"] = perSecond;
  state.counters["ratio_to_budget"] = perSecond / (32.0 * 1024.0);
  state.counters["tracks"] = static_cast<double>(r->recording().trackCount());
}
BENCHMARK(Match1Recording)->Unit(benchmark::kMicrosecond);

}  // namespace
