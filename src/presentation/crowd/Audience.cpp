/*
 * Each link of a spectator's chain is one run of setAnimation, which fades to a clip, waits, and
 * starts the next run as a new routine.
 */
#include "presentation/crowd/Audience.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace kb {

void Audience::start() {
  for (ClipAnimation* a : gameObject().getComponentsInChildren<ClipAnimation>(false)) startRoutine(setAnimation(a));
}

Routine Audience::setAnimation(Handle<ClipAnimation> anim) {
  const std::string clip = names[static_cast<std::size_t>(Random::range(0, 5))];
  // One draw serves twice: with t = 2.5 the clip starts 2.5 s in and is held for 2.5 s.
  const float t = Random::range(0.0f, 4.0f);
  if (ClipAnimation* a = anim.get()) {
    a->wrapMode = WrapMode::Loop;
    a->crossFade(clip, 0.3f);
    a->setTime(clip, t);
  }
  co_await wait(t);
  continueChain(anim);
  co_await nextFrame();
}

void Audience::continueChain(Handle<ClipAnimation> anim) { startRoutine(setAnimation(anim)); }

}  // namespace kb
