#include "bout/opponent/enemyController2.h"

namespace kb {

Handle<Animator> enemyController2::anim;
Handle<enemyController2> enemyController2::instance;

// The limits 2.0 and 1.5 are float constants compared in float; the others are double constants
// against the distance widened to double.
void enemyController2::update() {
  invoke("MovingNow", 10.0);
  const float d = facePlayer(0.3f);

  if (band("forward", d > 3.4)) invoke("StartWalking", 0.1);
  band("crosspunch", 2.0f < d && d < 2.2);
  if (band("HKick", 1.5f < d && d < 1.9)) Log::write("");
  if (band("RKick", 2.2 < d && d < 2.3)) Log::write("Roundhouse");
  band("Knee", d < 2.2);
  band("hook", d < 1.5f);
  band("back", false);
}

}  // namespace kb
