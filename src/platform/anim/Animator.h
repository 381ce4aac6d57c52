#pragma once
// Plays an animator controller (assets/controllers/NAME.json) on the object's rig
// (assets/rigs/NAME.json). Triggers stay set until a transition consumes them or code clears
// them. `currentState()` is the state on the first layer as of the latest animation step.
//
// The bones are the object's descendants named as the rig's bones (without a rig: as the tracks
// of the controller's clips), found when the animator first steps. Each animation step takes at
// most one transition: first the current state's own trigger (a transition from the state to
// itself), which is consumed and keeps the state as it is; then transitions from any state (never
// into the current state); then the current state's transitions, each in file order (a transition
// with "after" waits until the state has played that long). Then the
// state's time advances, the exit transition is taken at the clip's end, the bones are posed
// (cross-fading from the pose at the moment of the transition) and root motion moves the object:
// through its RigidBody when it has one, so freeze flags hold, else through its transform.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace kb {

class AnimatorPlayback;

class Animator : public Component {
 public:
  std::string controller;  // controller name in the catalogue
  std::string rig;         // rig name in the catalogue; may be empty for rig-less objects
  float speed = 1.0f;
  bool enabled = true;  // a switched-off animator holds its pose and takes no transitions

  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
  bool anyTriggerSet() const { return !triggers_.empty(); }
  std::vector<std::string> triggers() const { return {triggers_.begin(), triggers_.end()}; }
  void consumeTrigger(const std::string& name) { triggers_.erase(name); }

  const std::string& currentState() const { return state_; }
  bool isInState(const std::string& name) const { return state_ == name; }
  // The state machine's step writes the state; tests may put a character in a state directly.
  // The next animation step enters it at its start, without a cross-fade.
  void setCurrentState(const std::string& name) { state_ = name; }

  // Seconds of clip time into the current state, and the weight of the current state's pose in a
  // cross-fade (1 when no fade runs), as of the latest animation step.
  float stateTime() const;
  float fadeWeight() const;

  // Records every set and clear as "set:NAME" / "clear:NAME", for tests of trigger order.
  void recordCalls(bool on) {
    recording_ = on;
    calls_.clear();
  }
  const std::vector<std::string>& recordedCalls() const { return calls_; }
  void clearRecordedCalls() { calls_.clear(); }

  template <class R>
  static void reflect(R& r) {
    r.field("controller", &Animator::controller)
        .field("rig", &Animator::rig)
        .field("speed", &Animator::speed)
        .field("enabled", &Animator::enabled)
        .field("state", &Animator::state_)
        .readOnly("triggers", [](const Animator& a) { return a.triggers(); })
        .readOnly("stateTime", [](const Animator& a) { return a.stateTime(); });
    r.op("SetTrigger", &Animator::setTrigger);
    r.op("ResetTrigger", &Animator::resetTrigger);
  }

  void attached() override;
  void detached() override;
  ~Animator() override;
  // Animation system use: the playback state, created on first use.
  AnimatorPlayback& playback();

 private:
  std::set<std::string> triggers_;
  std::string state_ = "Idle";
  bool recording_ = false;
  std::vector<std::string> calls_;
  std::shared_ptr<AnimatorPlayback> playback_;
};

}  // namespace kb
