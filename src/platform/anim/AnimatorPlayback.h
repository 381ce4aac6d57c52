#pragma once
// What an Animator is doing: its controller, clips and bones, the current state and its time, and
// the cross-fade in progress. The animation step drives it; see Animator.h for the order of a step.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/Pose.h"

namespace kb {

class Animator;
class Catalogue;

class AnimatorPlayback {
 public:
  void step(Animator& animator, float dt, const Catalogue& catalogue);

  float stateTime() const { return time_; }
  float fadeWeight() const { return fadeTotal_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeTotal_) : 1.0f; }
  const Controller* controller() const { return controller_.get(); }
  const PoseBinding& bones() const { return bones_; }

 private:
  bool start(Animator& animator, const Catalogue& catalogue);
  void enter(Animator& animator, int state, float fade);
  void takeTransition(Animator& animator);
  void applyRootMotion(Animator& animator, const Vec3& ownMove, float yawDegrees);
  void armStrikes() const;

  std::string loadedController_;
  std::string loadedRig_;
  bool failed_ = false;
  std::shared_ptr<const Controller> controller_;
  std::shared_ptr<const Rig> rig_;
  std::vector<std::shared_ptr<const Clip>> clips_;  // per state
  PoseBinding bones_;
  std::vector<std::string> strikeBones_;  // bones that strike in some state
  std::vector<std::size_t> strikeSlots_;  // each one's place in bones_, or bones_.size() when missing
  std::vector<std::vector<char>> strikesIn_;  // per state, per strike bone: whether it strikes there
  // Per state, the transitions that may leave it, in the order they are tried: its own trigger
  // (which only keeps the state), then those from any state, then its own to elsewhere.
  struct Candidate {
    std::size_t transition;
    bool stays;
  };
  std::vector<std::vector<Candidate>> candidates_;
  int state_ = -1;
  float time_ = 0.0f;
  float fadeTotal_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  Pose from_;  // the pose when the running cross-fade began
  Pose last_;  // the pose last written to the bones
  Pose work_;
};

}  // namespace kb
