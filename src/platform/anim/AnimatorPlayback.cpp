/*
 * Runs one animator's state machine and poses its bones. step() lets start() load the assets and
 * bind the bones when the names change, then takes at most one triggered transition, advances the
 * clocks, applies root motion, switches strike colliders and writes the pose. State changes go
 * through enter(), which keeps state_ and the Animator's state name in agreement. state_ indexes
 * the controller's states and the parallel lists clips_, candidates_ and strikesIn_.
 */
#include "platform/anim/AnimatorPlayback.h"

#include <algorithm>
#include <set>

#include "platform/anim/Animator.h"
#include "platform/core/Catalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kb {

bool AnimatorPlayback::start(Animator& a, const Catalogue& catalogue) {
  // Unchanged names mean no reload, so a failed load is neither retried nor logged again until the
  // controller or rig name changes.
  if (loadedController_ == a.controller && loadedRig_ == a.rig) return !failed_;
  loadedController_ = a.controller;
  loadedRig_ = a.rig;
  // Stays set through the early returns below; only a complete setup clears it.
  failed_ = true;
  controller_.reset();
  rig_.reset();
  clips_.clear();
  state_ = -1;
  if (a.controller.empty()) return false;  // an animator without a controller only holds triggers
  try {
    controller_ = AnimAssets::controller(catalogue, a.controller);
    if (!a.rig.empty()) rig_ = AnimAssets::rig(catalogue, a.rig);
    for (const auto& s : controller_->states) clips_.push_back(AnimAssets::clip(catalogue, s.clip));
  } catch (const AnimAssetError& e) {
    Log::write("Animator on " + a.gameObject().path() + ": " + e.what());
    controller_.reset();
    return false;
  }
  std::vector<std::string> names;
  if (rig_) {
    for (const auto& b : rig_->bones) names.push_back(b.name);
  } else {
    std::set<std::string> seen;
    for (const auto& c : clips_)
      for (const auto& t : c->tracks)
        if (seen.insert(t.bone).second) names.push_back(t.bone);
  }
  bones_.bind(a.gameObject(), names, rig_.get());
  if (!bones_.missing().empty()) {
    std::string list;
    for (const auto& m : bones_.missing()) list += (list.empty() ? "" : ", ") + m;
    Log::write("Animator on " + a.gameObject().path() + ": no bone objects named " + list);
  }
  last_ = bones_.rest();
  strikeBones_.clear();
  for (const auto& s : controller_->states)
    for (const auto& b : s.strikes)
      if (std::find(strikeBones_.begin(), strikeBones_.end(), b) == strikeBones_.end()) strikeBones_.push_back(b);
  // Looked up once, not every frame: where each strike bone is bound and the states it strikes in.
  strikeSlots_.clear();
  for (const auto& b : strikeBones_) {
    const auto& names = bones_.names();
    strikeSlots_.push_back(static_cast<std::size_t>(std::find(names.begin(), names.end(), b) - names.begin()));
  }
  candidates_.clear();
  // Three passes, because takeTransition() takes the first candidate that qualifies. If the file
  // lists forward to Idle, any to down, forward to forward, the list for forward becomes forward
  // to forward, any to down, forward to Idle.
  for (const auto& s : controller_->states) {
    auto& list = candidates_.emplace_back();
    const auto& ts = controller_->transitions;
    for (std::size_t i = 0; i < ts.size(); ++i)
      if (ts[i].from == s.name && ts[i].to == s.name) list.push_back({i, true});
    for (std::size_t i = 0; i < ts.size(); ++i)
      if (ts[i].from.empty() && ts[i].to != s.name) list.push_back({i, false});
    for (std::size_t i = 0; i < ts.size(); ++i)
      if (ts[i].from == s.name && ts[i].to != s.name) list.push_back({i, false});
  }
  strikesIn_.clear();
  for (const auto& s : controller_->states) {
    strikesIn_.emplace_back();
    for (const auto& b : strikeBones_) strikesIn_.back().push_back(std::find(s.strikes.begin(), s.strikes.end(), b) != s.strikes.end());
  }
  failed_ = false;
  const int wanted = controller_->indexOf(a.currentState());
  enter(a, wanted >= 0 ? wanted : controller_->indexOf(controller_->entry), 0.0f);
  return true;
}

void AnimatorPlayback::enter(Animator& a, int state, float fade) {
  // last_ is the pose on the bones, blended or not, so a transition that interrupts a fade
  // continues from what is shown instead of jumping.
  from_ = last_;
  fadeTotal_ = fade;
  fadeElapsed_ = 0.0f;
  state_ = state;
  time_ = 0.0f;
  a.setCurrentState(controller_->states[static_cast<std::size_t>(state)].name);
}

void AnimatorPlayback::takeTransition(Animator& a) {
  if (!a.anyTriggerSet()) return;  // every transition waits for a trigger
  // The state's own trigger first (a held control keeps the state as it is), then a transition
  // from any state, then the state's own to elsewhere.
  for (const Candidate& c : candidates_[static_cast<std::size_t>(state_)]) {
    const Transition& t = controller_->transitions[c.transition];
    // A candidate held back by its after keeps its trigger and does not block those behind it:
    // with after 0.4 and time_ 0.3 the loop moves on.
    if (!(time_ >= t.after) || !a.isTriggerSet(t.trigger)) continue;
    a.consumeTrigger(t.trigger);
    if (!c.stays) enter(a, controller_->indexOf(t.to), t.fade);
    return;
  }
}

void AnimatorPlayback::step(Animator& a, float dt, const Catalogue& catalogue) {
  if (!start(a, catalogue)) return;
  // Code (a test, the console) may have put the animator in another state since the last step.
  if (a.currentState() != controller_->states[static_cast<std::size_t>(state_)].name) {
    const int wanted = controller_->indexOf(a.currentState());
    // A known name is entered at its start; an unknown one is overwritten with the state still
    // playing.
    if (wanted >= 0) enter(a, wanted, 0.0f);
    else a.setCurrentState(controller_->states[static_cast<std::size_t>(state_)].name);
  }
  takeTransition(a);

  const float scaled = dt * std::max(0.0f, a.speed);
  const ControllerState* st = &controller_->states[static_cast<std::size_t>(state_)];
  const Clip* clip = clips_[static_cast<std::size_t>(state_)].get();
  const float t0 = time_;
  time_ += scaled * st->speed;
  // The state's own speed stretches the clip but not the fade: dt 0.02 at animator speed 2 and
  // state speed 0.5 adds 0.02 to time_ and 0.04 here.
  fadeElapsed_ += scaled;
  if (!st->exitTo.empty() && time_ >= clip->length) {
    // Root motion stops at the clip's end and the overshoot is dropped: going from 0.59 to 0.61 in
    // a clip of 0.6 moves by the last 0.01, and the next state starts at 0.
    auto [move, yaw] = clip->rootDelta(t0, clip->length, false);
    applyRootMotion(a, move, yaw);
    enter(a, controller_->indexOf(st->exitTo), st->exitFade);
    st = &controller_->states[static_cast<std::size_t>(state_)];
    clip = clips_[static_cast<std::size_t>(state_)].get();
  } else {
    auto [move, yaw] = clip->rootDelta(t0, time_, st->loop);
    applyRootMotion(a, move, yaw);
  }

  // Comes after the exit above, so the colliders match the state whose clip is sampled below.
  armStrikes();
  bones_.sample(*clip, clipTime(*clip, time_, st->loop), work_);
  if (fadeWeight() < 1.0f) blendPose(from_, work_, fadeWeight());
  bones_.apply(work_);
  // Leaves the pose just written in last_, where enter() expects it, without copying.
  std::swap(last_, work_);
}

namespace {
void switchTriggers(GameObject& o, bool on) {
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isTrigger) col->setEnabled(on);
  for (const auto& child : o.children()) switchTriggers(*child, on);
}
}  // namespace

// The striking limbs' trigger colliders (and those of what the limbs carry) are on in the states
// they strike in, off elsewhere.
void AnimatorPlayback::armStrikes() const {
  if (strikeBones_.empty()) return;
  const auto& strikes = strikesIn_[static_cast<std::size_t>(state_)];
  for (std::size_t i = 0; i < strikeSlots_.size(); ++i)
    if (GameObject* o = bones_.objectAt(strikeSlots_[i])) switchTriggers(*o, strikes[i] != 0);
}

void AnimatorPlayback::applyRootMotion(Animator& a, const Vec3& ownMove, float yawDegrees) {
  if (ownMove == Vec3{0.0f} && yawDegrees == 0.0f) return;
  Transform& tr = a.transform();
  const Quat rot = tr.rotation();
  // Uses the rotation before this step's yaw: own move (0,0,1) on a character turned 90 degrees
  // about +Y goes along +X.
  const Vec3 worldMove = rot * ownMove;
  const Quat turn = glm::angleAxis(glm::radians(yawDegrees), kUp);
  if (auto* body = a.gameObject().getComponent<RigidBody>()) {
    body->addRootMotion(worldMove, turn);
    return;
  }
  tr.setPosition(tr.position() + worldMove);
  // turn stands on the left so that it acts about kUp in world axes; normalizing keeps rounding
  // from building up over frames.
  tr.setRotation(glm::normalize(turn * rot));
}

}  // namespace kb
