#include "bout/opponent/EnemyController4.h"

namespace kb {

Handle<Animator> EnemyController4::anim;
Handle<EnemyController4> EnemyController4::instance;

// The limits 2.0 and 1.5 are float constants compared in float; the others are double constants
// against the distance widened to double.
void EnemyController4::update() {
  const float d = facePlayer(0.3f);

  if (band("forward", d > 3.4)) invoke("StartWalking", 0.1);
  band("crosspunch", 2.0f < d && d < 2.2);
  if (band("Rkick", 1.5f < d && d < 1.6)) Log::write("");
  if (band("HKick", 2.2 < d && d < 2.9)) Log::write("roundHouse");
  band("Knee", d < 2.2);
  band("hook", d < 1.5f);
  band("back", false);
}

// A lost match on this kind's side: logged, the opponent's "win", then the lost-match view.
void EnemyController4::DestroyEndGame2() {
  Log::write("WEAREWORKING");
  bout::setTrigger(anim, "win");
  lostMatchView();
}

}  // namespace kb
