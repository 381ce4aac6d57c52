#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RigidBody.h"

namespace kb {

namespace {

constexpr float kSkin = 0.002f;  // root motion stops this short of a solid it runs into

enum class Kind { Volume, Rigid };

struct Entry {
  explicit Entry(Kind k) : kind(k) {}
  Kind kind;
};

Entry* entryOf(const btCollisionObject* o) { return static_cast<Entry*>(o->getUserPointer()); }
Entry* entryOf(const btBroadphaseProxy* p) {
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
Pose poseOf(const std::vector<const GameObject*>& chain, std::size_t from = 0) {
  Pose w;
  for (std::size_t i = chain.size(); i-- > from;) {
    const Transform& t = chain[i]->transform();
    w.position += w.rotation * (w.scale * t.localPosition);
    w.rotation = w.rotation * t.localRotation;
    w.scale *= t.localScale;
  }
  w.rotation = glm::normalize(w.rotation);
  return w;
}

// Places the object at a world position and rotation under its parent (chain[1] upwards).
// Returns the pose as poseOf will read it back.
Pose place(const std::vector<const GameObject*>& chain, const Vec3& position, const Quat& rotation) {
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

btVector3 factors(int constraints, int x, int y, int z) {
  return btVector3((constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f);
}

bool isIdentity(const Quat& q) { return std::abs(std::abs(q.w) - 1.0f) < 1e-7f; }

}  // namespace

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

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
};

namespace {

// A root-motion sweep: the closest solid that the moving shape runs into, ignoring what it is
// already leaving or sliding along.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, std::function<bool(const Entry&)> accept)
      : ClosestConvexResultCallback(from, to), dir(to - from), accept_(std::move(accept)) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return accept_(*entryOf(proxy)); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) >= 0) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  btVector3 dir;

 private:
  std::function<bool(const Entry&)> accept_;
};

}  // namespace

bool PhysicsSystem::mayMeet(const void* ea, const void* eb) const {
  const Entry& a = *static_cast<const Entry*>(ea);
  const Entry& b = *static_cast<const Entry*>(eb);
  if (a.kind == Kind::Volume && b.kind == Kind::Volume) {
    const auto& x = static_cast<const Volume&>(a);
    const auto& y = static_cast<const Volume&>(b);
    if (x.space != y.space || (!x.trigger && !y.trigger) || x.owner == y.owner) return false;
    if (x.attachedBody && x.attachedBody == y.attachedBody) return false;
    return layers_.meets(x.layer, y.layer);
  }
  if (a.kind == Kind::Rigid && b.kind == Kind::Rigid) {
    const auto& x = static_cast<const Body&>(a);
    const auto& y = static_cast<const Body&>(b);
    return x.solid && y.solid && x.space == y.space && (meetsAny(x.layerBits) & y.layerBits) != 0;
  }
  const auto& r = static_cast<const Body&>(a.kind == Kind::Rigid ? a : b);
  const auto& v = static_cast<const Volume&>(a.kind == Kind::Rigid ? b : a);
  if (!r.solid || v.attachedBody == r.rb || v.space != r.space) return false;
  if (v.trigger) return (layers_.row(v.layer) & r.layerBits) != 0;
  return !v.proxy && (layers_.row(v.layer) & r.layerBits) != 0;
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>(this)) {}

std::uint64_t PhysicsSystem::meetsAny(std::uint64_t layerBits) const {
  std::uint64_t out = 0;
  for (int i = 0; layerBits; ++i, layerBits >>= 1)
    if (layerBits & 1u) out |= layers_.row(i);
  return out;
}

PhysicsSystem::~PhysicsSystem() {
  for (auto& [order, v] : volumes_) {
    if (v->inWorld) world_->dynamics.removeCollisionObject(&v->object);
    v->collider->system_ = nullptr;
  }
  for (auto& [order, b] : bodies_) {
    if (b->inWorld) world_->dynamics.removeRigidBody(b->rigid.get());
    b->rb->system_ = nullptr;
  }
  for (auto* l : layerRules_) l->system_ = nullptr;
  for (auto* s : settings_) s->system_ = nullptr;
  volumes_.clear();
  bodies_.clear();
  world_.reset();
}

PhysicsSystem* PhysicsSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<PhysicsSystem>() : nullptr;
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsSystem::add(Collider& c) {
  if (c.system_) return;
  auto v = std::make_unique<Volume>();
  v->collider = &c;
  v->order = nextOrder_++;
  v->owner = &c.gameObject();
  v->object.setUserPointer(static_cast<Entry*>(v.get()));
  c.system_ = this;
  volumeOf_[&c] = v.get();
  volumes_[v->order] = std::move(v);
}

void PhysicsSystem::remove(Collider& c) {
  auto it = volumeOf_.find(&c);
  c.system_ = nullptr;
  if (it == volumeOf_.end()) return;
  Volume* v = it->second;
  if (v->inWorld) world_->dynamics.removeCollisionObject(&v->object);
  const std::uint64_t order = v->order;
  std::erase_if(inside_, [order](const auto& p) { return p.first == order || p.second == order; });
  volumeOf_.erase(it);
  volumes_.erase(order);
}

void PhysicsSystem::leaveAll(const Collider& c) {
  auto it = volumeOf_.find(&c);
  if (it == volumeOf_.end()) return;
  const std::uint64_t order = it->second->order;
  std::erase_if(inside_, [order](const auto& p) { return p.first == order || p.second == order; });
}

void PhysicsSystem::add(RigidBody& b) {
  if (b.system_) return;
  auto body = std::make_unique<Body>();
  body->rb = &b;
  body->order = nextOrder_++;
  b.system_ = this;
  bodyOf_[&b] = body.get();
  bodies_[body->order] = std::move(body);
  ++bodyEpoch_;
}

void PhysicsSystem::remove(RigidBody& b) {
  auto it = bodyOf_.find(&b);
  b.system_ = nullptr;
  if (it == bodyOf_.end()) return;
  Body* body = it->second;
  if (body->inWorld) world_->dynamics.removeRigidBody(body->rigid.get());
  for (auto& [order, v] : volumes_)
    if (v->attached == body) v->attached = nullptr;
  const std::uint64_t order = body->order;
  bodyOf_.erase(it);
  bodies_.erase(order);
  ++bodyEpoch_;
}

void PhysicsSystem::add(CollisionLayers& l) {
  if (l.system_) return;
  l.system_ = this;
  layerRules_.push_back(&l);
}
void PhysicsSystem::remove(CollisionLayers& l) {
  l.system_ = nullptr;
  std::erase(layerRules_, &l);
  layers_.forget(&l);
}
void PhysicsSystem::add(PhysicsSettings& s) {
  if (s.system_) return;
  s.system_ = this;
  settings_.push_back(&s);
}
void PhysicsSystem::remove(PhysicsSettings& s) {
  s.system_ = nullptr;
  std::erase(settings_, &s);
}

bool PhysicsSystem::inside(const Collider& trigger, const Collider& other) const {
  auto t = volumeOf_.find(&trigger);
  auto o = volumeOf_.find(&other);
  if (t == volumeOf_.end() || o == volumeOf_.end()) return false;
  return std::binary_search(inside_.begin(), inside_.end(), std::make_pair(t->second->order, o->second->order));
}
std::size_t PhysicsSystem::colliderCount() const { return volumes_.size(); }
std::size_t PhysicsSystem::bodyCount() const { return bodies_.size(); }

// ---- the step -------------------------------------------------------------------------------

void PhysicsSystem::fixedStep(double dt) {
  const CollisionLayers* rules = nullptr;
  for (auto* l : layerRules_)
    if (l->alive()) {
      rules = l;
      break;
    }
  layers_.follow(rules);
  reconcile();
  prepareBodies(dt);
  world_->dynamics.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
  writeBack();
  applyRootMotion();
  syncMovedBodyVolumes();
  world_->dynamics.computeOverlappingPairs();
  collectEntries();
  deliver();
}

void PhysicsSystem::reconcile() {
  const bool refilter = layers_.takeChanged();
  // Bodies first: whether a body is dynamic decides how its colliders take part.
  for (auto& [order, b] : bodies_) {
    RigidBody& rb = *b->rb;
    const bool dynamic = !rb.isKinematic;
    if (dynamic != b->dynamic) {
      b->dynamic = dynamic;
      ++bodyEpoch_;
    }
    b->wanted = dynamic && rb.activeInHierarchy();
    if (b->lineage.refresh(rb.gameObject())) b->space = b->lineage.canvas();
    b->pose = poseOf(b->lineage.chain);
    b->candidates.clear();
    b->locals.clear();
    b->partVolumes.clear();
    b->moved = false;
  }

  for (auto& [order, vp] : volumes_) {
    Volume& v = *vp;
    Collider& c = *v.collider;
    const GameObject& o = *v.owner;
    const bool want = c.enabled() && o.activeInHierarchy();
    bool filterChanged = refilter;
    if (v.lineage.refresh(o) || v.epoch != bodyEpoch_) {
      v.epoch = bodyEpoch_;
      const GameObject* space = v.lineage.canvas();
      const RigidBody* carrier = nullptr;
      Body* carrierBody = nullptr;
      for (const GameObject* p : v.lineage.chain)
        if (auto* rb = p->getComponent<RigidBody>()) {
          if (auto it = bodyOf_.find(rb); it != bodyOf_.end()) {
            carrier = rb;
            carrierBody = it->second;
            break;
          }
        }
      filterChanged |= space != v.space || carrier != v.attachedBody;
      v.space = space;
      v.attachedBody = carrier;
      v.attached = carrierBody;
    }
    const bool proxy = !c.isTrigger && v.attached && v.attached->dynamic;
    if (c.layer != v.layerName) {
      v.layerName = c.layer;
      const int layer = layers_.index(c.layer);
      filterChanged |= layer != v.layer;
      v.layer = layer;
    }
    filterChanged |= proxy != v.proxy || c.isTrigger != v.trigger;
    v.proxy = proxy;
    v.trigger = c.isTrigger;

    if (!want || proxy) {
      if (v.inWorld) {
        world_->dynamics.removeCollisionObject(&v.object);
        v.inWorld = false;
      }
      if (!want) continue;
    }

    const Pose pose = poseOf(v.lineage.chain);
    bool known = true;
    const ShapeDims dims = shapeDims(c, pose.scale, &known);
    if (!known && !v.reportedShape) {
      v.reportedShape = true;
      Log::write("Collider on " + o.path() + ": unknown shape '" + c.shape + "', taken as a box");
    }
    const bool shapeChanged = !v.shape || !(dims == v.dims);
    if (shapeChanged) {
      v.dims = dims;
      v.shape = makeShape(dims);
    }
    const bool moved = !v.posed || !(pose == v.pose);
    if (moved) {
      v.pose = pose;
      v.posed = true;
      v.object.setWorldTransform(shapePose(pose.position, pose.rotation, pose.scale, c.center));
    }
    if (!c.isTrigger && v.attached) {
      Body& b = *v.attached;
      b.candidates.push_back(Body::Part{v.order, dims, v.layer});
      // On the body's own object a part turns with it: only its centre is off the origin.
      b.locals.push_back(&b.rb->gameObject() == &o
                             ? btTransform(btQuaternion::getIdentity(), toBt(pose.scale * c.center))
                             : btTransform(toBt(b.pose.rotation), toBt(b.pose.position)).inverse() *
                                   v.object.getWorldTransform());
      b.partVolumes.push_back(&v);
    }
    if (proxy) {
      // Not in the broadphase: its pose serves the exact tests against triggers.
    } else if (!v.inWorld || filterChanged || shapeChanged) {
      if (v.inWorld) world_->dynamics.removeCollisionObject(&v.object);
      v.object.setCollisionShape(v.shape.get());
      int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      if (v.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      v.object.setCollisionFlags(flags);
      v.object.forceActivationState(ACTIVE_TAG);
      world_->dynamics.addCollisionObject(&v.object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      v.inWorld = true;
    } else if (moved) {
      v.object.forceActivationState(ACTIVE_TAG);  // wakes the bodies it pushes
      world_->dynamics.updateSingleAabb(&v.object);
    } else {
      v.object.forceActivationState(ISLAND_SLEEPING);
    }
  }

  for (auto& [order, bp] : bodies_) {
    Body& b = *bp;
    bool rebuilt = false;
    if (!(b.candidates == b.parts) || (b.wanted && !b.rigid)) {
      b.parts = b.candidates;
      rebuilt = true;
      if (b.inWorld) {
        world_->dynamics.removeRigidBody(b.rigid.get());
        b.inWorld = false;
      }
      b.layerBits = 0;
      b.partShapes.clear();
      b.compound = std::make_unique<btCompoundShape>();
      for (std::size_t i = 0; i < b.parts.size(); ++i) {
        b.partShapes.push_back(makeShape(b.parts[i].dims));
        b.compound->addChildShape(b.locals[i], b.partShapes.back().get());
        const Body::Part& p = b.parts[i];
        b.layerBits |= std::uint64_t{1} << p.layer;
      }
      b.solid = !b.parts.empty();
      if (!b.ghost) b.ghost = std::make_unique<btSphereShape>(0.5f);
      btCollisionShape* shape = b.ghost.get();
      b.offset = Vec3(0.0f);
      b.direct = b.parts.size() == 1 && &b.partVolumes.front()->collider->gameObject() == &b.rb->gameObject();
      if (b.direct) {
        shape = b.partShapes.front().get();
        b.offset = fromBt(b.locals.front().getOrigin());
      } else if (b.solid) {
        shape = b.compound.get();
      }
      if (!b.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(static_cast<Entry*>(&b));
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      } else {
        b.rigid->setCollisionShape(shape);
      }
      b.lastMass = -1.0f;
      float smallest = 0.5f;
      for (const auto& p : b.parts) {
        const float m = p.dims.kind == ShapeDims::Box ? std::min({p.dims.halfExtents.x, p.dims.halfExtents.y, p.dims.halfExtents.z})
                                                      : p.dims.radius;
        smallest = std::min(smallest, m);
      }
      // Fast bodies sweep their motion so they cannot pass through thin walls.
      b.rigid->setCcdMotionThreshold(smallest);
      b.rigid->setCcdSweptSphereRadius(0.5f * smallest);
    } else if (b.direct) {
      const Vec3 offset = fromBt(b.locals.front().getOrigin());
      if (offset != b.offset) {
        b.offset = offset;
        b.written = false;  // the shape sits elsewhere on the object: place the body anew
      }
    } else if (b.compound) {
      // Bones carrying solid parts move them within the body.
      bool changed = false;
      for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
        if (!(b.compound->getChildTransform(i) == b.locals[static_cast<std::size_t>(i)])) {
          b.compound->updateChildTransform(i, b.locals[static_cast<std::size_t>(i)], false);
          changed = true;
        }
      if (changed) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) b.rigid->activate(true);
      }
    }
    if (!rebuilt && refilter && b.inWorld) {
      // New rules: the body rejoins so its pairs are filtered anew.
      world_->dynamics.removeRigidBody(b.rigid.get());
      b.inWorld = false;
    }
    if (b.wanted && !b.inWorld) {
      world_->dynamics.addRigidBody(b.rigid.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
      b.inWorld = true;
      b.written = false;  // start from the object's pose
    } else if (!b.wanted && b.inWorld) {
      world_->dynamics.removeRigidBody(b.rigid.get());
      b.inWorld = false;
    }
  }
}

void PhysicsSystem::prepareBodies(double dt) {
  for (auto& [order, bp] : bodies_) {
    Body& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.rb;
    btRigidBody& r = *b.rigid;
    const Pose now = poseOf(b.lineage.chain);
    const Vec3 pos = now.position;
    const Quat rot = now.rotation;
    if (!b.written || pos != b.lastPos || rot != b.lastRot) {
      // Moved by code (or new): the body starts from where its object is.
      const btTransform pose = b.poseFor(pos, rot);
      r.setWorldTransform(pose);
      r.setInterpolationWorldTransform(pose);
      world_->dynamics.updateSingleAabb(&r);
      r.activate(true);
    }
    const int k = rb.constraints();
    r.setLinearFactor(factors(k, FreezePositionX, FreezePositionY, FreezePositionZ));
    r.setAngularFactor(factors(k, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
    const float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.lastMass) {
      btVector3 inertia(0, 0, 0);
      r.getCollisionShape()->calculateLocalInertia(mass, inertia);
      r.setMassProps(mass, inertia);
      r.updateInertiaTensor();
      b.lastMass = mass;
    }
    const float keep = 1.0f / (1.0f + std::max(0.0f, rb.drag) * static_cast<float>(dt));
    const Vec3 v = frozenMove(rb.velocity, k) * keep;
    Vec3 w = rb.angularVelocity;
    if (k & FreezeRotationX) w.x = 0.0f;
    if (k & FreezeRotationY) w.y = 0.0f;
    if (k & FreezeRotationZ) w.z = 0.0f;
    if (toBt(v) != r.getLinearVelocity() || toBt(w) != r.getAngularVelocity()) r.activate(true);
    r.setLinearVelocity(toBt(v));
    r.setAngularVelocity(toBt(w));
    Vec3 g(0.0f);
    if (rb.useGravity) {
      const PhysicsSettings* s = settings_.empty() ? nullptr : settings_.front();
      const Vec3 base = b.space ? (s ? s->canvasGravity : Vec3(0.0f, -9.81f, 0.0f))
                                : (s ? s->gravity : Vec3(0.0f, -9.81f, 0.0f));
      g = base * rb.gravityScale;
    }
    r.setGravity(toBt(g));
  }
}

void PhysicsSystem::writeBack() {
  for (auto& [order, bp] : bodies_) {
    Body& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.rb;
    const btRigidBody& r = *b.rigid;
    rb.velocity = fromBt(r.getLinearVelocity());
    rb.angularVelocity = fromBt(r.getAngularVelocity());
    if (b.written && !r.isActive()) continue;
    const btTransform& pose = r.getWorldTransform();
    const Pose placed = place(b.lineage.chain, b.originOf(pose), fromBt(pose.getRotation()));
    b.lastPos = placed.position;
    b.lastRot = placed.rotation;
    b.written = true;
    b.moved = true;
    // Triggers meet the body where the step left it, not where it started.
    world_->dynamics.updateSingleAabb(b.rigid.get());
  }
}

void PhysicsSystem::applyRootMotion() {
  for (auto& [order, bp] : bodies_) {
    Body& b = *bp;
    RigidBody& rb = *b.rb;
    if (rb.pendingMove == Vec3(0.0f) && isIdentity(rb.pendingTurn)) continue;
    const Vec3 wanted = frozenMove(rb.pendingMove, rb.constraints());
    const Quat turn = frozenTurn(rb.pendingTurn, rb.constraints());
    rb.pendingMove = Vec3(0.0f);
    rb.pendingTurn = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!rb.activeInHierarchy()) continue;

    const Pose start = poseOf(b.lineage.chain);
    // The solid colliders on the body's own object are what must not pass through anything.
    std::vector<std::pair<const btConvexShape*, btTransform>> shapes;
    const btTransform from(toBt(start.rotation), toBt(start.position));
    for (std::size_t i = 0; i < b.partVolumes.size(); ++i)
      shapes.emplace_back(b.partVolumes[i]->shape.get(), from * b.locals[i]);
    auto accept = [this, &b](const Entry& e) {
      if (e.kind == Kind::Rigid) {
        const auto& o = static_cast<const Body&>(e);
        return &o != &b && o.solid && o.inWorld && o.space == b.space && (meetsAny(b.layerBits) & o.layerBits) != 0;
      }
      const auto& v = static_cast<const Volume&>(e);
      return !v.trigger && !v.proxy && v.attachedBody != b.rb && v.space == b.space &&
             (layers_.row(v.layer) & b.layerBits) != 0;
    };
    // How far along `move` the shapes get from `offset` before something stops them.
    auto sweep = [&](const Vec3& offset, const Vec3& move, btVector3& normal) {
      float fraction = 1.0f;
      const float len = glm::length(move);
      if (len < 1e-7f) return 0.0f;
      for (const auto& [shape, pose] : shapes) {
        btTransform from = pose;
        from.setOrigin(from.getOrigin() + toBt(offset));
        btTransform to = from;
        to.setOrigin(from.getOrigin() + toBt(move));
        SweepCallback cb(from.getOrigin(), to.getOrigin(), accept);
        world_->dynamics.convexSweepTest(shape, from, to, cb);
        if (cb.hasHit() && cb.m_closestHitFraction < fraction) {
          fraction = cb.m_closestHitFraction;
          normal = cb.m_hitNormalWorld;
        }
      }
      if (fraction >= 1.0f) return len;
      return std::max(0.0f, fraction * len - kSkin);
    };
    Vec3 moved(0.0f);
    const float len = glm::length(wanted);
    if (len > 0.0f) {
      if (shapes.empty()) {
        moved = wanted;
      } else {
        btVector3 n(0, 0, 0);
        const float got = sweep(Vec3(0.0f), wanted, n);
        moved = wanted / len * got;
        if (got < len && n.length2() > 0) {
          // Slide along what stopped us, still minus the frozen axes.
          const Vec3 normal = glm::normalize(fromBt(n));
          Vec3 rest = wanted - moved;
          rest = frozenMove(rest - normal * glm::dot(rest, normal), rb.constraints());
          const float restLen = glm::length(rest);
          btVector3 n2;
          if (restLen > 1e-6f) moved += rest / restLen * sweep(moved, rest, n2);
        }
      }
    }
    const Pose placed = place(b.lineage.chain, start.position + moved, turn * start.rotation);
    b.moved = true;
    if (b.inWorld) {
      const btTransform pose = b.poseFor(placed.position, placed.rotation);
      b.rigid->setWorldTransform(pose);
      b.rigid->setInterpolationWorldTransform(pose);
      b.rigid->activate(true);
      world_->dynamics.updateSingleAabb(b.rigid.get());
      b.lastPos = placed.position;
      b.lastRot = placed.rotation;
      b.written = true;
    }
    // Later bodies sweep against where this one now stands.
    for (auto& [vo, v] : volumes_)
      if (v->attached == &b && v->inWorld) {
        const Pose p = poseOf(v->lineage.chain);
        v->pose = p;
        v->object.setWorldTransform(shapePose(p.position, p.rotation, p.scale, v->collider->center));
        world_->dynamics.updateSingleAabb(&v->object);
      }
  }
}

// The volumes that rode on a body the step moved take their new poses before the trigger tests.
void PhysicsSystem::syncMovedBodyVolumes() {
  for (auto& [order, vp] : volumes_) {
    Volume& v = *vp;
    if (!v.attached || !v.attached->moved) continue;
    if (v.proxy && v.attached && v.attached->inWorld && &v.attached->rb->gameObject() == v.owner) {
      // Rides on its body's object: the pose comes straight from the body.
      const Body& b = *v.attached;
      v.pose.position = b.lastPos;
      v.pose.rotation = b.lastRot;
      v.object.setWorldTransform(shapePose(b.lastPos, b.lastRot, v.pose.scale, v.collider->center));
      continue;
    }
    if (!v.inWorld && !(v.proxy && v.attached && v.attached->inWorld)) continue;
    const Pose pose = poseOf(v.lineage.chain);
    if (v.posed && pose == v.pose) continue;
    v.pose = pose;
    v.posed = true;
    v.object.setWorldTransform(shapePose(pose.position, pose.rotation, pose.scale, v.collider->center));
    if (v.inWorld) world_->dynamics.updateSingleAabb(&v.object);
  }
}

void PhysicsSystem::collectEntries() {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> now;
  btBroadphasePairArray& pairs = world_->dynamics.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& pair = pairs[i];
    Entry* ea = entryOf(pair.m_pProxy0);
    Entry* eb = entryOf(pair.m_pProxy1);
    if (ea->kind == Kind::Rigid && eb->kind == Kind::Rigid) continue;
    // The broadphase drops pairs that drifted apart only now and then.
    if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                              pair.m_pProxy1->m_aabbMax))
      continue;
    if (ea->kind != eb->kind) {
      // A trigger against a dynamic body: each of the body's solid colliders counts on its own.
      const auto& t = static_cast<const Volume&>(ea->kind == Kind::Volume ? *ea : *eb);
      const auto& body = static_cast<const Body&>(ea->kind == Kind::Rigid ? *ea : *eb);
      if (!t.trigger) continue;
      for (const Volume* part : body.partVolumes)
        if (layers_.meets(t.layer, part->layer) &&
            shapesOverlap(*t.shape, t.object.getWorldTransform(), *part->shape, part->object.getWorldTransform()))
          now.emplace_back(t.order, part->order);
      continue;
    }
    const auto& a = static_cast<const Volume&>(*ea);
    const auto& b = static_cast<const Volume&>(*eb);
    if (!shapesOverlap(*a.shape, a.object.getWorldTransform(), *b.shape, b.object.getWorldTransform())) continue;
    if (a.trigger) now.emplace_back(a.order, b.order);
    if (b.trigger) now.emplace_back(b.order, a.order);
  }
  std::sort(now.begin(), now.end());
  entered_.clear();
  std::set_difference(now.begin(), now.end(), inside_.begin(), inside_.end(), std::back_inserter(entered_));
  inside_ = std::move(now);
}

void PhysicsSystem::deliver() {
  const auto entered = std::move(entered_);
  entered_.clear();
  for (const auto& [t, o] : entered) {
    auto ti = volumes_.find(t);
    auto oi = volumes_.find(o);
    if (ti == volumes_.end() || oi == volumes_.end()) continue;
    Handle<Collider> trigger(ti->second->collider);
    Handle<Collider> other(oi->second->collider);
    // An earlier event of this step may have switched either side off.
    if (!trigger->enabled() || !trigger->activeInHierarchy() || !other->enabled() || !other->activeInHierarchy())
      continue;
    std::vector<Handle<Behaviour>> listeners;
    for (const auto& c : trigger->gameObject().components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->alive()) listeners.emplace_back(b);
    for (auto& h : listeners) {
      Behaviour* b = h.get();
      Collider* oc = other.get();
      if (!oc || !trigger) break;
      if (b && b->enabled && b->activeInHierarchy()) b->onTriggerEnter(*oc);
    }
  }
}

}  // namespace kb
