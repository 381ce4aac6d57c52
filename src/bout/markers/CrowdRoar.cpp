/*
 * Turns each new knockdown into a roar and a full swell, which then drains with game time and sets
 * the loop's volume every frame.
 */
#include "bout/markers/CrowdRoar.h"

#include <algorithm>

#include "bout/markers/HitFeedback.h"
#include "platform/core/Engine.h"

namespace kb {

void CrowdRoar::start() {
  if (AudioSource* c = crowd.get()) usual_ = c->volume;
  seen_ = HitFeedback::latest();
}

void CrowdRoar::update() {
  for (const HitEvent& e : HitFeedback::since(seen_)) {
    seen_ = e.number;
    if (e.kind != HitEvent::Knockdown) continue;
    swell_ = 1.0;
    if (AudioSource* r = roar.get()) r->play();
  }
  if (Engine* e = Engine::currentOrNull()) swell_ = std::max(0.0, swell_ - e->time().delta / kFallSeconds);
  // Eases both ends of the fall: at swell 0.5 the curve gives 0.5, so volumes 0.5 and 1 yield
  // 0.75.
  if (AudioSource* c = crowd.get())
    c->volume = usual_ + (loudest - usual_) * static_cast<float>(swell_ * swell_ * (3.0 - 2.0 * swell_));
}

}  // namespace kb
