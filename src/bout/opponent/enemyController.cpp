#include "bout/opponent/enemyController.h"

namespace kb {

using bout::clearTrigger;
using bout::setTrigger;

Handle<Animator> enemyController::anim2;
Handle<enemyController> enemyController::instance;

void enemyController::start() {
  m_Rigidbody = gameObject().getComponent<RigidBody>();
  OpponentBase::start();
  if (RigidBody* body = m_Rigidbody.get()) body->setConstraints(kStartingFreeze);
}

void enemyController::pin() {
  if (RigidBody* body = m_Rigidbody.get()) body->setConstraints(kPinnedFreeze);
  startRoutine(noConstraints());
}

// The distance is a float; the band limits are double constants, so each test widens the
// distance to double and compares there (a float "2.4" lies just above 2.4).
void enemyController::update() {
  if (!bout::inState(anim2, "Idle") || !GameContollers::allowMovement) return;

  // Walks in again a second after every active frame; nothing pending is ever cancelled.
  invoke("MovingNow", 1.0);

  const float d = facePlayer(0.7f);

  if (d > 3.4) {
    setTrigger(anim2, "forward");
    invoke("StartWalking", 0.1);
  } else {
    clearTrigger(anim2, "forward");
  }

  if (2.4 < d && d < 2.6) {
    setTrigger(anim2, "crosspunch");
    bout::play(throwPunchW);
  } else {
    bout::stop(throwPunchW);
    clearTrigger(anim2, "crosspunch");
  }

  if (1.9 < d && d < 2.3) {
    setTrigger(anim2, "HKick");
    bout::play(throwPunchW);
    Log::write("");
  } else {
    clearTrigger(anim2, "HKick");
    bout::stop(throwPunchW);
  }

  if (2.1 < d && d < 2.3) {
    setTrigger(anim2, "roundKick");
    bout::play(throwPunchW);
    Log::write("Roundhouse");
  } else {
    bout::stop(throwPunchW);
  }

  if (d < 1.4) {
    pin();
    setTrigger(anim2, "roundKick");
  } else {
    clearTrigger(anim2, "roundKick");
  }

  if (d < 2.4) {
    setTrigger(anim2, "hook");
    bout::play(throwPunchW);
    pin();
  } else {
    clearTrigger(anim2, "hook");
    bout::stop(throwPunchW);
  }

  if (d < 0.4)
    setTrigger(anim2, "back");
  else
    clearTrigger(anim2, "back");
}

Routine enemyController::noConstraints() {
  co_await wait(3.0);
  if (RigidBody* body = m_Rigidbody.get()) body->setConstraints(kReleasedFreeze);
  Log::write("noConstraints");
}

void enemyController::WalkBack() { setTrigger(anim2, "back"); }

}  // namespace kb
