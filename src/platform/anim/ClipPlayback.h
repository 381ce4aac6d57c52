#pragma once
// The bones a ClipAnimation moves and the cross-fade it is in; the animation step drives it.
#include "platform/anim/Pose.h"

namespace kb {

class ClipAnimation;
class Catalogue;

class ClipPlayback {
 public:
  // Advances the playing clip and poses the object.
  void step(ClipAnimation& anim, float dt, const Catalogue& catalogue);

 private:
  void bind(ClipAnimation& anim, const Catalogue& catalogue);
  PoseBinding bones_;
  std::string clipName_;  // the clip last looked up, kept so each step needs no lookup
  std::shared_ptr<const Clip> clip_;
  Pose from_;
  Pose last_;
  Pose work_;
};

}  // namespace kb
