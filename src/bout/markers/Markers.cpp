/*
 * Turns a limb entering a marker's trigger into feedback: effects at the contact point, a sound
 * and a call to destroyPointer 0.3 seconds later. The shared template receives the trigger event
 * and passes it to the concrete marker's impact, which drops limbs with other tags and then calls
 * back into flashAt. Clip and visual weight both come from the attacker's animation state name,
 * read at the moment of contact.
 */
#include "bout/markers/MarkerTypes.h"
#include "bout/markers/PlayerImpact.h"
#include "bout/markers/ShowImpact.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "bout/markers/CrowdCheer.h"
#include "bout/markers/CrowdRoar.h"
#include "bout/markers/HitFeedback.h"

namespace kb {
namespace {

bool tagIn(const std::string& tag, std::initializer_list<const char*> tags) {
  for (const char* t : tags)
    if (tag == t) return true;
  return false;
}

// The attack that struck: the striking fighter's current animation state.
std::string attackOf(const Collider& limb) {
  // The search starts at the limb's own object and climbs, so the nearest animator wins.
  for (const GameObject* o = &limb.gameObject(); o; o = o->parent())
    if (const Animator* a = o->getComponent<Animator>()) return a->currentState();
  // With no animator above the limb no name test matches, which gives the fallback clip and the
  // lightest weight.
  return {};
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Each attack lands with a sound of its own: kicks and knees thud, hooks and uppercuts crack,
// crosses snap, jabs tap. `fallback` when the attack is not one of them.
std::string impactClip(const Collider& limb, const std::string& fallback) {
  const std::string a = attackOf(limb);
  // The fragments leave out the first letter so that "Knee" and "knee" both match. The first match
  // wins, so "crosspunch" gives impactCross at "ross" and never reaches the "punch" test.
  if (has(a, "nee")) return "impactKnee";
  if (has(a, "ick")) return "impactKick";
  if (has(a, "pper")) return "impactUppercut";
  if (has(a, "ook")) return "impactHook";
  if (has(a, "ross")) return "impactCross";
  if (has(a, "jab") || has(a, "punch")) return "impactJab";
  return fallback;
}
// Every clip impactClip can choose.
const std::vector<std::string> kImpactClips = {"impactKnee", "impactKick",  "impactUppercut",
                                               "impactHook", "impactCross", "impactJab"};

// How hard a blow looks: kicks and knees the heaviest, jabs the lightest.
float impactWeight(const Collider& limb) {
  const std::string a = attackOf(limb);
  if (has(a, "ick") || has(a, "nee")) return 1.0f;
  if (has(a, "ook") || has(a, "pper")) return 0.8f;
  if (has(a, "ross")) return 0.65f;
  return 0.45f;
}

}  // namespace

template <class Self>
void ImpactMarker<Self>::onTriggerEnter(Collider& other) {
  static_cast<Self*>(this)->impact(other);
}

template <class Self>
Vec3 ImpactMarker<Self>::contactPoint(const Collider& limb) const {
  // Collider centres are local to their object, so the limb's is taken to world space first.
  const Vec3 limbCentre = limb.transform().transformPoint(limb.center);
  const Collider* own = gameObject().template getComponent<Collider>();
  if (!own) return transform().position();
  if (own->shape != "box") return own->transform().transformPoint(own->center);
  // Clamping in the box's own space respects its rotation and scale. With centre 0 and size 2, a
  // local limb centre of (3, 0.5, 0) becomes (1, 0.5, 0); one already inside the box stays put.
  const Vec3 local = own->transform().inverseTransformPoint(limbCentre);
  const Vec3 half = own->size * 0.5f;
  return own->transform().transformPoint(glm::clamp(local, own->center - half, own->center + half));
}

template <class Self>
void ImpactMarker<Self>::flashAt(const Collider& limb, bool onPlayer) {
  const Vec3 at = contactPoint(limb);
  if (GameObject* copy = spawnEffect(at)) destroy(copy, particles ? particles->duration : 0.0);
  for (GameObject* g : {pSystems2.get(), pSystems.get()}) {
    if (!g) continue;
    // Moved before activation, so that the effect does not appear at its previous place.
    g->transform().setPosition(at);
    g->setActive(true);
  }
  HitFeedback::landed(at, impactWeight(limb), onPlayer);
}

void PlayerImpact::impact(const Collider& other) {
  if (!tagIn(other.tag(), {"EnemyRHand", "EnemyLHand", "RKick"})) return;
  flashAt(other, true);
  Log::write("Showingimpact");
  AudioSource::playClipAtPoint(impactClip(other, audio), transform().position());
  invoke("destroyPointer", 0.3);
}

void ShowImpact::impact(const Collider& other) {
  if (!tagIn(other.tag(), {"playerLHand", "playerRHand", "RKick", "EnemyRHand"})) return;
  flashAt(other, false);
  if (AudioSource* a = audio.get()) {
    // The clip already on the source is the fallback, so an unrecognised attack repeats the one
    // last set.
    a->clip = impactClip(other, a->clip);
    a->play();
  }
  Log::write("Showingimpact");
  invoke("destroyPointer", 0.3);
}

template <class Self>
void ImpactMarker<Self>::prepareImpactSounds() {
  if (AudioSystem* audio = AudioSystem::current()) audio->clips().prepare(kImpactClips);
}

// The template's member bodies live in this source file, so each marker kind needs its
// instantiation here to link.
template class ImpactMarker<PlayerImpact>;
template class ImpactMarker<ShowImpact>;

void registerMarkerTypes() {
  auto& r = TypeRegistry::global();
  r.add<PlayerImpact>("PlayerImpact");
  r.add<ShowImpact>("ShowImpact");
  r.add<CrowdRoar>("CrowdRoar");
  r.add<CrowdCheer>("CrowdCheer");
}

}  // namespace kb
