#include "bout/opponent/enemyController3.h"

namespace kb {

Handle<Animator> enemyController3::anim;
Handle<enemyController3> enemyController3::instance;

// The limits 2.0, 1.5 and 0 are float constants compared in float; the others are double
// constants against the distance widened to double.
void enemyController3::update() {
  const float d = facePlayer(0.3f);

  if (band("forward", d > 3.4)) invoke("StartWalking", 0.1);
  band("crosspunch", 2.0f < d && d < 2.2);
  if (band("HKick", 1.7 < d && d < 1.9)) Log::write("");
  if (band("RKick", 2.2 < d && d < 2.3)) Log::write("Roundhouse");
  band("Knee", d < 2.2);
  band("hook", 1.5f < d && d < 1.6);
  band("back", 0.0f < d && d < 1.5f);
}

}  // namespace kb
