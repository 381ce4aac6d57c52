#pragma once
// The player's hit zone: the opponent's fists and the right kick are blows of 4, the left kick a
// low blow of 5. Whether a blow counts is up to the fighter (only an idle fighter takes it).
#include "platform/core/Behaviour.h"
#include "platform/physics/Collider.h"

namespace kb {

class playerCollision : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
