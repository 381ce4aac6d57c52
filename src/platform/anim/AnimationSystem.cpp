#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/anim/LiveAnimComponents.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"

namespace kb {

namespace {
template <class T>
bool runs(const T* c, const Scene& scene) {
  return c->alive() && c->gameObject().scene() == &scene && c->activeInHierarchy();
}
}  // namespace

void AnimationSystem::sceneLoaded(Scene& scene) {
  const Catalogue& catalogue = engine_.catalogue();
  // A name that fails to load is reported by the step that uses it.
  auto read = [&](auto load, const std::string& name) {
    if (name.empty()) return;
    try {
      load(catalogue, name);
    } catch (const AnimAssetError&) {
    }
  };
  for (const Animator* a : scene.findComponents<Animator>(true)) {
    read(AnimAssets::controller, a->controller);
    read(AnimAssets::rig, a->rig);
  }
  for (const ClipAnimation* c : scene.findComponents<ClipAnimation>(true)) {
    for (const auto& n : c->clips) read(AnimAssets::clip, n);
    read(AnimAssets::clip, c->playAutomatically);
  }
}

void AnimationSystem::animate(double dt) {
  const float step = static_cast<float>(dt);
  const Scene& scene = engine_.scene();
  const Catalogue& catalogue = engine_.catalogue();
  // Copies: nothing here destroys components, but a list must not change under its loop.
  for (Animator* a : std::vector<Animator*>(LiveList<Animator>::all()))
    if (runs(a, scene) && a->enabled) a->playback().step(*a, step, catalogue);
  for (ClipAnimation* c : std::vector<ClipAnimation*>(LiveList<ClipAnimation>::all()))
    if (runs(c, scene)) c->playback().step(*c, step, catalogue);
  for (ParticleSystem* p : std::vector<ParticleSystem*>(LiveList<ParticleSystem>::all())) {
    if (!runs(p, scene)) continue;
    if (p->playOnAwake && !p->everPlayed()) p->play();
    p->advance(step);
  }
}

}  // namespace kb
