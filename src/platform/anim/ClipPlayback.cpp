#include "platform/anim/ClipPlayback.h"

#include <set>

#include "platform/anim/ClipAnimation.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Log.h"

namespace kb {

namespace {
std::shared_ptr<const Clip> load(const Catalogue& catalogue, const std::string& name, const GameObject& who) {
  try {
    return AnimAssets::clip(catalogue, name);
  } catch (const AnimAssetError& e) {
    // Logged once per clip and object: the failure is cached, so later lookups fail quietly.
    static std::set<std::string> reported;
    const std::string path = who.path();
    if (reported.insert(path + "|" + name).second) Log::write("ClipAnimation on " + path + ": " + e.what());
    return nullptr;
  }
}
}  // namespace

void ClipPlayback::bind(ClipAnimation& anim, const Catalogue& catalogue) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::vector<std::string> clipNames = anim.clips;
  clipNames.push_back(anim.playAutomatically);
  clipNames.push_back(anim.current());
  for (const auto& n : clipNames) {
    if (n.empty()) continue;
    if (auto c = load(catalogue, n, anim.gameObject()))
      for (const auto& t : c->tracks)
        if (seen.insert(t.bone).second) names.push_back(t.bone);
  }
  bones_.bind(anim.gameObject(), names, nullptr);
}

void ClipPlayback::findClip(ClipAnimation& anim, const Catalogue& catalogue) {
  clipName_ = anim.current();
  // The clips played before are kept with their samples while the catalogue and what was read
  // from it stay as they were (a spectator changes clips every few seconds, and each lookup by
  // name made a file path).
  if (knownIn_ != &catalogue || knownAt_ != std::pair(catalogue.additions(), AnimAssets::clears())) {
    known_.clear();
    knownIn_ = &catalogue;
    knownAt_ = {catalogue.additions(), AnimAssets::clears()};
  }
  for (const Known& k : known_)
    if (k.name == clipName_) {
      clip_ = k.clip;
      baked_ = k.baked;
      return;
    }
  clip_ = load(catalogue, clipName_, anim.gameObject());
  baked_ = BakedClip::of(clip_);
  known_.push_back({clipName_, clip_, baked_});
}

void ClipPlayback::step(ClipAnimation& anim, float dt, const Catalogue& catalogue, bool pose) {
  if (!anim.autoPlayDone) {
    anim.autoPlayDone = true;
    if (anim.current().empty() && !anim.playAutomatically.empty()) anim.play(anim.playAutomatically);
  }
  if (anim.current().empty()) return;
  if (!bones_.bound()) bind(anim, catalogue);
  if (anim.fadeStarted_) {
    // Faded from the pose last written, which the bones hold (only this playback moves them).
    anim.fadeStarted_ = false;
    from_ = bones_.current();
  }
  float& time = anim.advance(dt);
  if (!clip_ || (anim.revision() != revision_ && anim.current() != clipName_)) findClip(anim, catalogue);
  revision_ = anim.revision();
  const Clip* clip = clip_.get();
  if (!clip) return;
  const bool once = anim.wrapMode == WrapMode::Once;
  const float t = time;
  if (pose || (once && t >= clip->length)) {  // a clip played once ends on its last pose
    const float w = anim.fadeWeight();
    bones_.pose(*baked_, clipTime(*clip, t, !once), w < 1.0f ? &from_ : nullptr, w);
  }
  if (once && t >= clip->length) {
    // Played once to its end: it stops where it ended, and a new play starts from the top.
    time = 0.0f;
    anim.current_.clear();
    ++anim.revision_;
  }
}

}  // namespace kb
