#include "bout/markers/MarkerTypes.h"
#include "bout/markers/PlayerImpact.h"
#include "bout/markers/ShowImpact.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace kb {
namespace {

bool tagIn(const std::string& tag, std::initializer_list<const char*> tags) {
  for (const char* t : tags)
    if (tag == t) return true;
  return false;
}

}  // namespace

template <class Self>
void ImpactMarker<Self>::onTriggerEnter(Collider& other) {
  static_cast<Self*>(this)->impact(other.tag());
}

void PlayerImpact::impact(const std::string& otherTag) {
  if (!tagIn(otherTag, {"EnemyRHand", "EnemyLHand", "RKick"})) return;
  if (GameObject* copy = spawnEffect()) destroy(copy, particles ? particles->duration : 0.0);
  if (GameObject* g = pSystems2.get()) g->setActive(true);
  if (GameObject* g = pSystems.get()) g->setActive(true);
  Log::write("Showingimpact");
  AudioSource::playClipAtPoint(audio, transform().position());
  invoke("destroyPointer", 0.3);
}

void ShowImpact::impact(const std::string& otherTag) {
  if (!tagIn(otherTag, {"playerLHand", "playerRHand", "RKick", "EnemyRHand"})) return;
  if (GameObject* copy = spawnEffect()) destroy(copy, particles ? particles->duration : 0.0);
  if (GameObject* g = pSystems2.get()) g->setActive(true);
  if (GameObject* g = pSystems.get()) g->setActive(true);
  if (AudioSource* a = audio.get()) a->play();
  Log::write("Showingimpact");
  invoke("destroyPointer", 0.3);
}

template class ImpactMarker<PlayerImpact>;
template class ImpactMarker<ShowImpact>;

void registerMarkerTypes() {
  auto& r = TypeRegistry::global();
  r.add<PlayerImpact>("PlayerImpact");
  r.add<ShowImpact>("ShowImpact");
}

}  // namespace kb
