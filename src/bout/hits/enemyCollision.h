#pragma once
// The opponents' hit zones: a trigger volume on each opponent that turns a striking limb's entry
// into a blow. Fists are head blows, the right kick a body blow; kinds 2 and 4 also take the
// player's own body ("Player") as a head blow. Kinds 1, 2 and 4 also turn their opponent at the
// ring's front and back walls. The zone addresses the current opponent of its kind, so a scene
// without one still logs and tests the walls. Whether a blow counts is the opponent's business.
#include <string>

#include "bout/SceneRefs.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace kb {

// The walls turn the kinds that have the wall operations.
template <class Opponent, bool PlayerIsHeadBlow, bool LogsTag>
class OpponentHitZone : public Behaviour {
  static constexpr bool TurnsAtWalls = (Opponent::kConstants.publishes & opponent::kFrontTurnAround) != 0;

 public:
  void onTriggerEnter(Collider& other) override {
    const std::string tag = other.tag();  // a copy: the blow may change the scene
    if (tag == "playerHand" || tag == "playerRHand" || (PlayerIsHeadBlow && tag == "Player")) {
      bout::ask<Opponent>(&Opponent::enemyReact);
      Log::write("You hit enemy LHand");
      Log::write("You hit enemy Rkick");
      if constexpr (LogsTag) Log::write(tag);
    } else if (tag == "RKick") {
      bout::ask<Opponent>(&Opponent::stomachReact);
      Log::write("You hit enemy with RHand");
      Log::write("You hit enemy Rkick");
      if constexpr (LogsTag) Log::write(tag);
    }
    if constexpr (TurnsAtWalls) {
      if (tag == "Frontwall") {
        bout::ask<Opponent>(&Opponent::FrontTurnAround);
      } else if (tag == "BackWall") {
        bout::ask<Opponent>(&Opponent::BackTurnAround);
      }
    }
  }
};

using enemyCollision = OpponentHitZone<enemyController, false, true>;
using enemyCollision2 = OpponentHitZone<enemyController2, true, true>;
using enemyCollision3 = OpponentHitZone<enemyController3, false, false>;
using enemyCollision4 = OpponentHitZone<EnemyController4, true, true>;

}  // namespace kb
