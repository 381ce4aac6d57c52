#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/LiveList.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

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
  findEye(scene);
}

void AnimationSystem::findEye(const Scene& scene) {
  // The renderer's camera, known by its type's name so that animation does not depend on drawing.
  eye_ = Handle<GameObject>();
  scene.forEachObject([&](GameObject& o) {
    if (eye_ || !o.activeSelf()) return;
    for (const auto& c : o.components())
      if (c->type() && c->type()->name == "Camera") eye_ = Handle<GameObject>(&o);
  });
}

void AnimationSystem::animateProps(float step) {
  const Scene& scene = engine_.scene();
  const Catalogue& catalogue = engine_.catalogue();
  if (!eye_.get() && frames_ % kLodCheckEvery == 0) findEye(scene);  // a camera made after the load
  const GameObject* eye = eye_.get();
  const Vec3 eyeAt = eye ? eye->transform().position() : Vec3(0.0f);
  ++frames_;
  std::uint64_t turn = frames_;
  // The props that run, worked out again only when one may have stopped or started running: a
  // clip animation came, went, showed or hid, or some object died or changed scenes.
  const Stamp now{LiveList<ClipAnimation>::changes(), Object::deaths(), ClipAnimation::shownChanges(),
                  GameObject::treeChanges(), &scene};
  if (now != propsAt_) {
    propsAt_ = now;
    props_.clear();
    for (ClipAnimation* c : LiveList<ClipAnimation>::all())
      if (runs(c, scene)) props_.push_back({c, &c->playback()});
  }
  for (const auto& [c, pp] : props_) {
    ClipPlayback& p = *pp;
    ++turn;  // staggers the props' turns
    if (!eye) {
      p.every = 1;
    } else if (turn % kLodCheckEvery == 0 || p.every == 0) {
      const float d = glm::length(c->gameObject().transform().position() - eyeAt);
      p.every = d > kFar ? 4 : d > kNear ? 2 : 1;
    }
    p.step(*c, step, catalogue, ClipPlayback::onTurn(turn, p.every));
  }
}

void AnimationSystem::animate(double dt) {
  const float step = static_cast<float>(dt);
  const Scene& scene = engine_.scene();
  const Catalogue& catalogue = engine_.catalogue();
  // Copies: nothing here destroys components, but a list must not change under its loop.
  for (Animator* a : std::vector<Animator*>(LiveList<Animator>::all()))
    if (runs(a, scene) && a->enabled) a->playback().step(*a, step, catalogue);
  animateProps(step);
  for (ParticleSystem* p : std::vector<ParticleSystem*>(LiveList<ParticleSystem>::all())) {
    if (!runs(p, scene)) continue;
    if (p->playOnAwake && !p->everPlayed()) p->play();
    p->advance(step);
  }
}

}  // namespace kb
