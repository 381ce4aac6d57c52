/*
 * Binds each presentation behaviour to a string in the global type registry, one line per type,
 * with the string spelled exactly like the C++ name, letter case included.
 */
#include "presentation/PresentationTypes.h"

#include "platform/core/TypeRegistry.h"
#include "presentation/crowd/Audience.h"
#include "presentation/effects/Effects.h"
#include "presentation/entrance/RingInside.h"
#include "presentation/entrance/cameraCtrl.h"
#include "presentation/entrance/ringWalk.h"

namespace kb {

void registerPresentationTypes() {
  auto& r = TypeRegistry::global();
  r.add<ringWalk>("ringWalk");
  r.add<cameraCtrl>("cameraCtrl");
  // This and the fifteen lines below register instances of one template, RingInsideOf, that differ
  // only in K: ringInside has K = 0 and loads "Match1", RingInside15 has K = 15 and loads
  // "Match16". Another entrance needs both an alias in RingInside.h and a line here.
  r.add<ringInside>("ringInside");
  r.add<RingInside1>("RingInside1");
  r.add<RingInside2>("RingInside2");
  r.add<RingInside3>("RingInside3");
  r.add<RingInside4>("RingInside4");
  r.add<RingInside5>("RingInside5");
  r.add<RingInside6>("RingInside6");
  r.add<RingInside7>("RingInside7");
  r.add<RingInside8>("RingInside8");
  r.add<RingInside9>("RingInside9");
  r.add<RingInside10>("RingInside10");
  r.add<RingInside11>("RingInside11");
  r.add<RingInside12>("RingInside12");
  r.add<RingInside13>("RingInside13");
  r.add<RingInside14>("RingInside14");
  r.add<RingInside15>("RingInside15");
  r.add<Audience>("Audience");
  r.add<AutoDestruction>("AutoDestruction");
  r.add<DestroyWithDelay>("DestroyWithDelay");
  r.add<AwakeParticles>("AwakeParticles");
  r.add<AwakeWithDelay>("AwakeWithDelay");
  r.add<ParticleEffect>("ParticleEffect");
  r.add<ButtonCtrl>("ButtonCtrl");
  r.add<BtnMovement>("BtnMovement");
}

}  // namespace kb
