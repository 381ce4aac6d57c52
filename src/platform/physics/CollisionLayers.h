#pragma once
// Which collision layers meet, as scene data. Every layer meets every layer (itself included)
// unless a rule here says otherwise; a collider names its layer in Collider.layer.
//
//   "ignore": ["PlayerLimbs, PlayerZone"]        these two layers never meet
//   "only":   ["PlayerLimbs: EnemyZone, Markers"] this layer meets these layers and no other
//
// So a fighter's own limbs stay out of its own hit zone, and limbs only test the few volumes
// they may hit. The first CollisionLayers in the scene holds; rules may change while it runs.
// A rule that cannot be read is written to the development log and left out.
#include <string>
#include <vector>

#include "platform/physics/PhysicsMember.h"

namespace kb {

class CollisionLayers : public PhysicsMember {
 public:
  ~CollisionLayers() override;

  std::vector<std::string> ignore;
  std::vector<std::string> only;

  // Whether colliders of layers `a` and `b` may touch under these rules (symmetric).
  bool meets(const std::string& a, const std::string& b) const;
  // The rules that cannot be read, as the log names them.
  std::vector<std::string> unreadableRules() const;

  template <class R>
  static void reflect(R& r) {
    r.field("ignore", &CollisionLayers::ignore).field("only", &CollisionLayers::only);
  }

  void attached() override;
  void detached() override;
};

}  // namespace kb
