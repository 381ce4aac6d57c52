#pragma once
// Lines the camera up with the player along x when its scene starts; it does not follow after.
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"

namespace kb {

class cameraCtrl : public Behaviour {
 public:
  Handle<GameObject> player;

  void start() override {
    GameObject* p = Engine::current().scene().findWithTag("Player");
    player = p;
    rb = p ? p->getComponent<RigidBody>() : nullptr;
    if (!p) return;
    const Vec3 own = transform().position();
    transform().setPosition({p->transform().position().x, own.y, own.z});
  }

  template <class R>
  static void reflect(R& r) {
    r.field("player", &cameraCtrl::player);
  }

 private:
  Vec3 direction{0.0f};
  Handle<RigidBody> rb;
};

}  // namespace kb
