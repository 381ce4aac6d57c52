/*
 * Polls the hit feedback each frame from its own place in the count and sets the spectators below
 * it cheering when a knockdown is among the new events.
 */
#include "bout/markers/CrowdCheer.h"

#include "bout/markers/HitFeedback.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/core/GameObject.h"

namespace kb {

namespace {
void collect(GameObject& o, std::vector<ClipAnimation*>& out) {
  if (!o.activeInHierarchy()) return;
  for (ClipAnimation* c : o.getComponents<ClipAnimation>()) out.push_back(c);
  for (const auto& ch : o.children()) collect(*ch, out);
}
}  // namespace

// Starting at the latest number keeps knockdowns from before this scene from raising a cheer.
void CrowdCheer::start() { seen_ = HitFeedback::latest(); }

void CrowdCheer::update() {
  bool cheer = false;
  for (const HitEvent& e : HitFeedback::since(seen_)) {
    seen_ = e.number;
    cheer = cheer || e.kind == HitEvent::Knockdown;
  }
  if (!cheer || clips.empty()) return;
  std::vector<ClipAnimation*> spectators;
  collect(gameObject(), spectators);
  for (std::size_t i = 0; i < spectators.size(); ++i) {
    // With two clips, spectators 0, 1, 2 get clips 0, 1, 0.
    const std::string& clip = clips[i % clips.size()];
    if (spectators[i]->has(clip)) spectators[i]->crossFade(clip, fade);
  }
}

}  // namespace kb
