#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
void registerAnimTypes() {
  auto& r = TypeRegistry::global();
  r.add<Animator>("Animator");
  r.add<ClipAnimation>("ClipAnimation");
  r.add<ParticleSystem>("ParticleSystem");
}
void installAnimationSystem(Engine&) {}
}  // namespace kb
