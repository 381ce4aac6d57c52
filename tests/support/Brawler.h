#pragma once
// A player who walks in and throws jab, cross and kick in turn whenever in reach, through the bout's
// controls: enough to win a bout against the early opponents.
#include <cmath>
#include <string>

#include "bout/fighter/fighterController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace kb::test {

class Brawler {
 public:
  explicit Brawler(Engine& e) : e_(e) {}
  // One frame: the controls of this frame, then the engine's frame.
  void frame() {
    Scene& s = e_.scene();
    GameObject* me = s.findByPath("Player");
    GameObject* them = s.findByPath("Opponent");
    GameObject* forward = s.findByPath("HUD/Controls/walkForwardController");
    if (me && them && forward) act(s, *me, *them, *forward);
    e_.frame(1.0 / 60.0);
  }
  // Lets go of the walk, if held.
  void letGo() {
    if (walking_) e_.input().push(PointerUp{pointer_});
    walking_ = false;
  }

 private:
  void act(Scene& s, GameObject& me, GameObject& them, GameObject& forward) {
    const Vec3 d = them.transform().position() - me.transform().position();
    const bool near = std::sqrt(d.x * d.x + d.z * d.z) < 2.1f;
    if (near == walking_) {
      walking_ = !near;
      if (walking_) e_.input().push(PointerDown{++pointer_, Vec2{0.0f}, Handle<GameObject>(&forward)});
      else e_.input().push(PointerUp{pointer_});
    }
    static const char* const kOps[] = {"Lpunch", "Rpunch", "roundKick"};
    if (near && fighterController::instance && fighterController::instance->idle() && ++tick_ % 6 == 0) {
      GameObject* b = s.findByPath(std::string("HUD/Attacks/") + kOps[move_++ % 3]);
      if (b && b->activeInHierarchy()) {
        e_.input().push(PointerDown{++pointer_, Vec2{0.0f}, Handle<GameObject>(b)});
        e_.input().push(PointerUp{pointer_});
      }
    }
  }

  Engine& e_;
  bool walking_ = false;
  int pointer_ = 900, tick_ = 0, move_ = 0;
};

}  // namespace kb::test
