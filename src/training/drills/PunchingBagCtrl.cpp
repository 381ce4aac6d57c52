#include "training/drills/PunchingBagCtrl.h"

#include <glm/geometric.hpp>

#include "platform/core/Scene.h"

namespace kb {

Animator* animatorOf(GameObject& character) {
  if (Animator* a = character.getComponent<Animator>()) return a;
  return character.getComponentInChildren<Animator>(true);
}

void PunchingBagCtrl::start() {
  if (GameObject* boxer = Boxer.get()) anim = animatorOf(*boxer);
}

void PunchingBagCtrl::update() {
  const Animator* a = anim.get();
  const GameObject* target = EnemyTarget.get();
  if (!a || !target || a->currentState() != "Idle") return;
  direction = target->transform().position() - transform().position();
  direction.y = 0.0f;
  // Standing on the target gives no direction to face; keep the current one.
  if (glm::dot(direction, direction) <= 1e-12f) return;
  transform().setRotation(slerp(transform().rotation(), lookRotation(direction), kTurnPerFrame));
}

void PunchingBagCtrl::makeMove(const std::string& trigger) {
  Scene* scene = gameObject().scene();
  GameObject* player = scene ? scene->findWithTag("Player") : nullptr;
  if (!player) return;  // no fighter in the drill: the button does nothing
  Boxer = player;
  anim = animatorOf(*player);
  if (Animator* a = anim.get()) a->setTrigger(trigger);
}

}  // namespace kb
