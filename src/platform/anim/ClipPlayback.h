#pragma once
// The bones a ClipAnimation moves and the cross-fade it is in; the animation step drives it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/BakedClip.h"
#include "platform/anim/Pose.h"

namespace kb {

class ClipAnimation;
class Catalogue;

class ClipPlayback {
 public:
  // Advances the playing clip and, when `pose` (a far prop is posed in some frames only), poses
  // the object.
  void step(ClipAnimation& anim, float dt, const Catalogue& catalogue, bool pose = true);

  // The bones it drives and their rest pose (bound at the first step).
  const PoseBinding& binding() const { return bones_; }

  // Level of detail, kept by the animation step: posed in every `every`-th frame.
  int every = 0;  // 0: not judged yet
  // Whether frame count `turn` is one of an `every`-th frame's turns. The levels are powers of two,
  // taken by a mask rather than a division (a thousand spectators ask every frame).
  static bool onTurn(std::uint64_t turn, int every) {
    if (every <= 1) return true;
    const auto e = static_cast<std::uint64_t>(every);
    return (e & (e - 1)) == 0 ? (turn & (e - 1)) == 0 : turn % e == 0;
  }

 private:
  void bind(ClipAnimation& anim, const Catalogue& catalogue);
  void findClip(ClipAnimation& anim, const Catalogue& catalogue);
  PoseBinding bones_;
  std::string clipName_;  // the clip last looked up, kept so each step needs no lookup
  std::shared_ptr<const Clip> clip_;
  std::shared_ptr<const BakedClip> baked_;
  std::uint32_t revision_ = 0;  // of the animation when the clip was last looked up
  struct Known {
    std::string name;
    std::shared_ptr<const Clip> clip;  // nullptr: it failed to load
    std::shared_ptr<const BakedClip> baked;
  };
  std::vector<Known> known_;  // the clips looked up so far, as of knownAt_
  const Catalogue* knownIn_ = nullptr;
  std::pair<std::uint64_t, std::uint64_t> knownAt_;  // the catalogue's additions, AnimAssets' clears
  Pose from_;  // where a cross-fade began
};

}  // namespace kb
