// The animation step of a bout: two rigged fighters (one walking on a held trigger, one throwing
// crosses) and 200 clip-animated spectators, as the ring scenes have them.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/RigPrefab.h"
#include "platform/core/Engine.h"

namespace {

using namespace kb;

// Times animation alone: each step calls the animation system directly, so the rest of an engine
// frame stays out of the figure. The constructor fills one scene through the engine, and step()
// feeds the fighters' triggers before it advances everything by 1/60 s. The benchmark runs ten
// untimed steps, then the measured ones on the same scene.
struct Ring {
  Engine engine;
  Animator* walker = nullptr;
  Animator* striker = nullptr;
  AnimationSystem* system = nullptr;

  // With no fighters both pointers stay null, which step() checks for; a third fighter would
  // replace the second as striker.
  Ring(int fighters, int spectators) {
    registerAnimTypes();
    installAnimationSystem(engine);
    system = engine.system<AnimationSystem>();
    Scene& s = engine.newScene("Match1");
    auto rig = AnimAssets::rig(engine.catalogue(), "fighter");
    for (int i = 0; i < fighters; ++i) {
      GameObject* f = s.createObject(i == 0 ? "Player" : "Opponent");
      buildRigBones(s, *f, *rig);
      auto* a = f->addComponent<Animator>();
      a->controller = "fighter";
      a->rig = "fighter";
      (i == 0 ? walker : striker) = a;
    }
    const char* clips[] = {"idle", "applause", "applause2", "celebration", "celebration2"};
    for (int i = 0; i < spectators; ++i) {
      GameObject* p = s.createObject("Spectator" + std::to_string(i));
      // Rows of 20, a unit apart, from z = 6: spectator 45 stands at x = 5, z = 8.
      p->transform().localPosition = {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20) + 6.0f};
      GameObject* body = s.createObject("body", p);
      s.createObject("head", body)->transform().localPosition = {0, 0.6f, 0};
      s.createObject("lArm", body)->transform().localPosition = {-0.3f, 0.5f, 0};
      s.createObject("rArm", body)->transform().localPosition = {0.3f, 0.5f, 0};
      auto* c = p->addComponent<ClipAnimation>();
      c->clips.assign(std::begin(clips), std::end(clips));
      c->crossFade(clips[i % 5], 0.3f);
      // Start times from 0 to 3 s keep neighbours out of phase; clip and offset pair up the same
      // way only every 35 spectators.
      c->setTime(clips[i % 5], static_cast<float>(i % 7) * 0.5f);
    }
  }

  void step() {
    if (walker) {
      walker->setTrigger("forward");
      walker->resetTrigger("Idle");
    }
    // Fires only from Idle, so one punch finishes before the next is asked for.
    if (striker && striker->currentState() == "Idle") striker->setTrigger("jabcross");
    system->animate(1.0 / 60.0);
  }
};

void BM_AnimationStep(benchmark::State& state) {
  Ring ring(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 10; ++i) ring.step();  // bones bound, clips loaded
  for (auto _ : state) ring.step();
  state.SetLabel(std::to_string(state.range(0)) + " fighters, " + std::to_string(state.range(1)) + " props");
}
// The last two runs split the first one's cost between rigs and clips.
BENCHMARK(BM_AnimationStep)->Args({2, 200})->Args({2, 0})->Args({0, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
