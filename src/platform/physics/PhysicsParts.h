#pragma once
// The physics world's own records, shared by its implementation files only: what Bullet holds for
// each collider (a volume) and each dynamic body, the Bullet world itself, and pose helpers.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsSystem.h"

namespace kb {
namespace physics {

enum class Kind { Volume, Rigid };

struct Entry {
  explicit Entry(Kind k) : kind(k) {}
  Kind kind;
};

inline Entry* entryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }
inline Entry* entryOf(const btBroadphaseProxy* p) {
  return entryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// An object's ancestry (itself first): when it changes, what depends on the parents is worked
// out again (the body that carries a collider, the canvas it lies on).
struct Lineage {
  std::vector<const GameObject*> chain;
  bool refresh(const GameObject& o) {
    std::size_t i = 0;
    bool same = true;
    for (const GameObject* p = &o; p; p = p->parent(), ++i)
      if (i >= chain.size() || chain[i] != p) {
        same = false;
        break;
      }
    if (same && i == chain.size()) return false;
    chain.clear();
    for (const GameObject* p = &o; p; p = p->parent()) chain.push_back(p);
    return true;
  }
  const GameObject* canvas() const {
    for (const GameObject* p : chain)
      if (p->componentOfType("Canvas")) return p;
    return nullptr;
  }
};

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  bool operator==(const Pose& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale;
  }
};

// World pose composed down an ancestry (root last in `chain`), starting at chain[from]: position,
// rotation and scale compose level by level, which is what the world shows for every rig and
// canvas (uniform or unrotated scales).
inline void compose(Pose& w, const Transform& t) {
  w.position += w.rotation * (w.scale * t.localPosition);
  w.rotation = w.rotation * t.localRotation;
  w.scale *= t.localScale;
}
inline Pose poseOf(const std::vector<const GameObject*>& chain, std::size_t from = 0) {
  Pose w;
  for (std::size_t i = chain.size(); i-- > from;) compose(w, chain[i]->transform());
  w.rotation = glm::normalize(w.rotation);
  return w;
}

// poseOf for one ancestry after another, each level composed once while the ancestries share it:
// a rig's volumes come one after another and lie under the same few bones. The poses are exactly
// poseOf's (the same operations in the same order); valid while no transform changes.
class PoseWalk {
 public:
  void reset() {
    levels_.clear();
    partial_.clear();
  }
  Pose of(const std::vector<const GameObject*>& chain) {
    const std::size_t n = chain.size();
    std::size_t shared = 0;  // levels in common with the last ancestry, from the root
    while (shared < n && shared < levels_.size() && levels_[shared] == chain[n - 1 - shared]) ++shared;
    levels_.resize(shared);
    partial_.resize(shared);
    Pose w = shared ? partial_.back() : Pose{};
    for (std::size_t i = n - shared; i-- > 0;) {
      compose(w, chain[i]->transform());
      levels_.push_back(chain[i]);
      partial_.push_back(w);
    }
    w.rotation = glm::normalize(w.rotation);
    return w;
  }

 private:
  std::vector<const GameObject*> levels_;  // the last ancestry, root first
  std::vector<Pose> partial_;              // the pose composed down to each of its levels
};

// Places the object at a world position and rotation under its parent (chain[1] upwards).
// Returns the pose as poseOf will read it back.
inline Pose place(const std::vector<const GameObject*>& chain, const Vec3& position, const Quat& rotation) {
  const Pose parent = poseOf(chain, 1);
  Transform& t = const_cast<GameObject*>(chain[0])->transform();
  const Quat inv = glm::inverse(parent.rotation);
  const Vec3 s = parent.scale;
  const Vec3 local = inv * (position - parent.position);
  t.localPosition = Vec3(s.x != 0.0f ? local.x / s.x : 0.0f, s.y != 0.0f ? local.y / s.y : 0.0f,
                         s.z != 0.0f ? local.z / s.z : 0.0f);
  t.localRotation = glm::normalize(inv * rotation);
  return poseOf(chain);
}

inline btVector3 factors(int constraints, int x, int y, int z) {
  return btVector3((constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f);
}

inline bool isIdentity(const Quat& q) { return std::abs(std::abs(q.w) - 1.0f) < 1e-7f; }

}  // namespace physics

using physics::Entry;
using physics::entryOf;
using physics::Kind;
using physics::Lineage;
using physics::Pose;

struct PhysicsSystem::Volume : Entry {
  Volume() : Entry(Kind::Volume) {}
  Collider* collider = nullptr;
  std::uint64_t order = 0;
  const GameObject* owner = nullptr;
  ShapeDims dims;
  std::unique_ptr<btConvexShape> shape;
  btCollisionObject object;
  bool inWorld = false;
  // What the pair filter reads; the volume rejoins the world when any of it changes.
  bool trigger = false;
  // A solid collider of a dynamic body: the body's shape stands for it in the broadphase, and
  // triggers that meet the body test it there.
  bool proxy = false;
  int layer = 0;
  const GameObject* space = nullptr;
  const RigidBody* attachedBody = nullptr;
  Body* attached = nullptr;
  Lineage lineage;
  std::uint64_t epoch = 0;
  std::string layerName;
  Pose pose;
  bool posed = false;
  bool reportedShape = false;
};

struct PhysicsSystem::Body : Entry {
  Body() : Entry(Kind::Rigid) {}
  // A solid collider on the body's object or on an object below it (a bone).
  struct Part {
    std::uint64_t order;
    ShapeDims dims;
    int layer;
    bool operator==(const Part& o) const { return order == o.order && dims == o.dims && layer == o.layer; }
  };
  RigidBody* rb = nullptr;
  std::uint64_t order = 0;
  bool dynamic = false;
  bool wanted = false;
  Lineage lineage;
  const GameObject* space = nullptr;
  std::vector<Part> parts, candidates;
  std::vector<btTransform> locals;    // each part's shape relative to the body's object, this step
  Pose pose;                          // the body's object as of this step's start
  std::vector<Volume*> partVolumes;  // this step's solid colliders on the body's own object
  std::vector<std::unique_ptr<btConvexShape>> partShapes;
  std::unique_ptr<btCompoundShape> compound;
  // A body of one collider uses that shape itself, held off the object's origin by its centre,
  // since only a convex shape sweeps its motion (fast bodies and thin walls).
  Vec3 offset{0.0f};
  bool direct = false;
  btTransform poseFor(const Vec3& pos, const Quat& rot) const { return btTransform(toBt(rot), toBt(pos + rot * offset)); }
  Vec3 originOf(const btTransform& pose) const {
    return fromBt(pose.getOrigin()) - fromBt(pose.getRotation()) * offset;
  }
  std::unique_ptr<btSphereShape> ghost;  // shape of a body without solid colliders
  std::unique_ptr<btRigidBody> rigid;
  bool inWorld = false;
  bool solid = false;
  std::uint64_t layerBits = 0;  // the layers of its parts
  float lastMass = -1.0f;
  Vec3 lastPos{0.0f};
  Quat lastRot{1.0f, 0.0f, 0.0f, 0.0f};
  bool written = false;
  bool moved = false;
};

struct PhysicsSystem::World {
  struct Filter : btOverlapFilterCallback {
    const PhysicsSystem* sys = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return sys->mayMeet(entryOf(p0), entryOf(p1));
    }
  };

  // Volume pairs are settled by the exact overlap test after the step; only pairs with a
  // dynamic body need contact points.
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const Entry* a = entryOf(pair.m_pProxy0);
    const Entry* b = entryOf(pair.m_pProxy1);
    auto sensor = [](const Entry* e) { return e->kind == Kind::Volume && static_cast<const Volume*>(e)->trigger; };
    if ((a->kind == Kind::Volume && b->kind == Kind::Volume) || sensor(a) || sensor(b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }

  explicit World(const PhysicsSystem* sys) {
    filter.sys = sys;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&nearCallback);
    dynamics.setGravity(btVector3(0, 0, 0));
    dynamics.setForceUpdateAllAabbs(false);
  }

  // Bullet keeps its contact manifolds and pair algorithms in pools made up front, every element
  // touched as the pool is built: 4,096 of each by default, megabytes that a game with a handful of
  // dynamic bodies never uses. A bout needs none (its fighters are kinematic and trigger pairs take
  // no algorithm); training's falling targets a few dozen. Past the pool Bullet takes each further
  // manifold or algorithm from the heap and gives it back there.
  static constexpr int kContactPool = 256;
  static btDefaultCollisionConstructionInfo pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
    return info;
  }

  btDefaultCollisionConfiguration config{pools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
  physics::PoseWalk poses;  // the volumes' poses in a step's reconcile
};

}  // namespace kb
