/*
 * Makes the animation components known to the global type registry by name, and gives an engine
 * its animation step.
 */
#include "platform/anim/AnimTypes.h"

#include <memory>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/Shape.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
void registerAnimTypes() {
  auto& r = TypeRegistry::global();
  r.add<Animator>("Animator");
  r.add<ClipAnimation>("ClipAnimation");
  r.add<ParticleSystem>("ParticleSystem");
  r.add<Shape>("Shape");
}
void installAnimationSystem(Engine& engine) {
  // Checked first so that a second call does not add a second step, which would advance the clocks
  // twice.
  if (!engine.system<AnimationSystem>()) engine.addSystem(std::make_unique<AnimationSystem>(engine));
}
}  // namespace kb
