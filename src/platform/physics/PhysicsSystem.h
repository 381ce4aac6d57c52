#pragma once
// The physics world: colliders and rigid bodies register here while their object is in the
// running scene. Each fixed step, in this order:
//   1. volumes moved by animation or code take their objects' world poses;
//   2. dynamic bodies move (velocity, gravity, drag, mass, contacts, freeze flags) and write their
//      poses back to their objects; a body whose object was moved by code starts from there;
//   3. root motion (RigidBody::pendingMove/pendingTurn) moves bodies, minus the frozen axes and
//      stopped by solid colliders in the way;
//   4. every collider that began to overlap a trigger in this step is reported to the enabled
//      behaviours of the trigger's object (onTriggerEnter), ordered by the trigger's registration,
//      then by the other collider's registration.
// A pair is one entry until it separates; a collider that is switched off or hidden leaves at once.
// Colliders on the same object, or under the same rigid body, never meet each other.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/physics/LayerTable.h"

namespace kb {

class Collider;
class RigidBody;
class CollisionLayers;
class PhysicsSettings;

class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The physics world of the running engine, or nullptr when it has none.
  static PhysicsSystem* current();

  void fixedStep(double dt) override;

  void add(Collider& c);
  void remove(Collider& c);
  // The collider left every volume (switched off or hidden).
  void leaveAll(const Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);
  void add(CollisionLayers& l);
  void remove(CollisionLayers& l);
  void add(PhysicsSettings& s);
  void remove(PhysicsSettings& s);

  // Whether `other` is inside trigger `trigger` as of the latest step.
  bool inside(const Collider& trigger, const Collider& other) const;
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  struct Volume;
  struct Body;
  struct World;

 private:
  void reconcile();
  bool bodiesInWorld() const;
  void reconcile(Volume& v, bool refilter);
  void reconcile(Body& b, bool refilter);
  void syncMovedBodyVolumes();
  void prepareBodies(double dt);
  void writeBack();
  void applyRootMotion();
  void collectEntries();
  void deliver();
  bool mayMeet(const void* a, const void* b) const;  // the broadphase pair filter
  std::uint64_t meetsAny(std::uint64_t layerBits) const;  // layers that meet any of these

  std::unique_ptr<World> world_;
  std::map<std::uint64_t, std::unique_ptr<Volume>> volumes_;  // by registration order
  std::unordered_map<const Collider*, Volume*> volumeOf_;
  std::map<std::uint64_t, std::unique_ptr<Body>> bodies_;
  std::unordered_map<const RigidBody*, Body*> bodyOf_;
  std::vector<CollisionLayers*> layerRules_;
  std::vector<PhysicsSettings*> settings_;
  std::uint64_t nextOrder_ = 1;
  std::uint64_t bodyEpoch_ = 1;

  LayerTable layers_;

  // Overlapping (trigger order, other order) pairs as of the latest step, sorted.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> inside_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> entered_;
  // (trigger, other) pairs an `entersOnce` collider has entered since it was last switched on.
  std::set<std::pair<std::uint64_t, std::uint64_t>> spent_;
};

}  // namespace kb
