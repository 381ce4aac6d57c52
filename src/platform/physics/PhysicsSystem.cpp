/*
 * Keeps a Bullet world in step with the scene's colliders and bodies. Registration makes a record
 * for each collider and body, numbered from one shared counter. Each fixed step copies scene state
 * into the records, runs the dynamics if a body is in the world, writes the results back to the
 * transforms and refreshes the broadphase before trigger pairs are gathered and delivered. Bullet
 * asks the pair filter as objects come to overlap, so what the filter reads must be set before an
 * object is added, and an object must rejoin when that changes.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsParts.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RigidBody.h"

namespace kb {

using namespace physics;

// Sorts the pair into volume with volume, body with body, or one of each. It reads only the
// records as reconcile() left them, not the components, so the answer stays the same throughout a
// step.
bool PhysicsSystem::mayMeet(const void* ea, const void* eb) const {
  const Entry& a = *static_cast<const Entry*>(ea);
  const Entry& b = *static_cast<const Entry*>(eb);
  if (a.kind == Kind::Volume && b.kind == Kind::Volume) {
    const auto& x = static_cast<const Volume&>(a);
    const auto& y = static_cast<const Volume&>(b);
    if (x.space != y.space || (!x.trigger && !y.trigger) || x.owner == y.owner) return false;
    // Volumes carried by the same body ignore each other, kinematic bodies included. The null
    // check keeps two volumes without a body from counting as sharing one.
    if (x.attachedBody && x.attachedBody == y.attachedBody) return false;
    return layers_.meets(x.layer, y.layer);
  }
  if (a.kind == Kind::Rigid && b.kind == Kind::Rigid) {
    const auto& x = static_cast<const Body&>(a);
    const auto& y = static_cast<const Body&>(b);
    // A body may have parts on several layers, so one meeting pair of layers is enough to let the
    // bodies through.
    return x.solid && y.solid && x.space == y.space && (meetsAny(x.layerBits) & y.layerBits) != 0;
  }
  const auto& r = static_cast<const Body&>(a.kind == Kind::Rigid ? a : b);
  const auto& v = static_cast<const Volume&>(a.kind == Kind::Rigid ? b : a);
  if (!r.solid || v.attachedBody == r.rb || v.space != r.space) return false;
  if (v.trigger) return (layers_.row(v.layer) & r.layerBits) != 0;
  return !v.proxy && (layers_.row(v.layer) & r.layerBits) != 0;
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>(this)) {}

// Joins the rows of all layers in the set: bits 1 and 3 (binary 1010) give row(1) | row(3). An
// empty set gives 0.
std::uint64_t PhysicsSystem::meetsAny(std::uint64_t layerBits) const {
  std::uint64_t out = 0;
  for (int i = 0; layerBits; ++i, layerBits >>= 1)
    if (layerBits & 1u) out |= layers_.row(i);
  return out;
}

// Objects leave the Bullet world before their records are freed, and every registered component
// loses its pointer so that its own later detach or destruction does not call into a destroyed
// system.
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
  // The cast matters: entryOf() turns the void pointer straight back into an Entry*, so exactly
  // that type must be stored.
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
  // Copied out first, because erasing from volumes_ destroys the record `v` points to. The pair
  // lists hold order numbers, so they are purged by number.
  const std::uint64_t order = v->order;
  std::erase_if(inside_, [order](const auto& p) { return p.first == order || p.second == order; });
  std::erase_if(spent_, [order](const auto& p) { return p.first == order || p.second == order; });
  volumeOf_.erase(it);
  volumes_.erase(order);
}

void PhysicsSystem::leaveAll(const Collider& c) {
  auto it = volumeOf_.find(&c);
  if (it == volumeOf_.end()) return;
  const std::uint64_t order = it->second->order;
  std::erase_if(inside_, [order](const auto& p) { return p.first == order || p.second == order; });
  // Unlike remove(), this keeps the spent_ pairs in which the collider comes first.
  std::erase_if(spent_, [order](const auto& p) { return p.second == order; });
}

void PhysicsSystem::add(RigidBody& b) {
  if (b.system_) return;
  auto body = std::make_unique<Body>();
  body->rb = &b;
  body->order = nextOrder_++;
  b.system_ = this;
  bodyOf_[&b] = body.get();
  bodies_[body->order] = std::move(body);
  // A new epoch makes every volume look for its carrier body again, even where its ancestry is
  // unchanged.
  ++bodyEpoch_;
}

void PhysicsSystem::remove(RigidBody& b) {
  auto it = bodyOf_.find(&b);
  b.system_ = nullptr;
  if (it == bodyOf_.end()) return;
  Body* body = it->second;
  if (body->inWorld) world_->dynamics.removeRigidBody(body->rigid.get());
  // The record is about to be freed, so no volume may keep pointing to it; the new epoch below has
  // the next step find another carrier.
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
  // The layer table keeps a pointer to the rules it follows and must drop it before the component
  // goes.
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
  // Pairs are directed, trigger first, and inside_ must be sorted for this search. Erasing pairs
  // elsewhere keeps that order.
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
  // Must come before reconcile(), which takes the table's change flag and decides from it whether
  // every pair is filtered anew.
  layers_.follow(rules);
  reconcile();
  // Colliders alone (a bout: the fighters are kinematic, their volumes triggers and solids moved by
  // the pose) need no dynamics step: nothing integrates, nothing is solved, and the trigger tests
  // below read the broadphase's pairs, which computeOverlappingPairs brings up to date. Skipping
  // the step also spares the broadphase a second pass, which would move every volume that moved
  // this step between its two trees and back.
  if (bodiesInWorld()) {
    prepareBodies(dt);
    // With zero substeps Bullet advances by exactly dt in one go instead of gathering time for
    // fixed ticks of its own.
    world_->dynamics.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    writeBack();
  }
  applyRootMotion();
  // Comes before the pairs are computed; otherwise the broadphase would pair triggers by the boxes
  // they had before their bodies moved.
  syncMovedBodyVolumes();
  world_->dynamics.computeOverlappingPairs();
  collectEntries();
  deliver();
}

// A sleeping body still counts, since it stays in the world.
bool PhysicsSystem::bodiesInWorld() const {
  return std::any_of(bodies_.begin(), bodies_.end(), [](const auto& b) { return b.second->inWorld; });
}

// Runs in three passes that depend on each other: bodies clear their part lists and take their
// pose, volumes fill those lists using that pose, then bodies build their shapes from them.
void PhysicsSystem::reconcile() {
  // Taking the flag clears it, so it is read once and handed to every volume and body.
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

  // The walk's cached levels hold only while no transform changes, so they cannot be carried over
  // from the last step.
  world_->poses.reset();
  for (auto& [order, v] : volumes_) reconcile(*v, refilter);
  for (auto& [order, b] : bodies_) reconcile(*b, refilter);
}

// A collider takes its object's state: in the world or out, shape, pose, layer, carrier body.
void PhysicsSystem::reconcile(Volume& v, bool refilter) {
  Collider& c = *v.collider;
  const GameObject& o = *v.owner;
  const bool want = c.enabled() && o.activeInHierarchy();
  bool filterChanged = refilter;
  // refresh() stands first so that the stored chain is brought up to date even when the epoch
  // alone would call for a new lookup.
  if (v.lineage.refresh(o) || v.epoch != bodyEpoch_) {
    v.epoch = bodyEpoch_;
    const GameObject* space = v.lineage.canvas();
    const RigidBody* carrier = nullptr;
    Body* carrierBody = nullptr;
    for (const GameObject* p : v.lineage.chain)
      if (auto* rb = p->getComponent<RigidBody>()) {
        // The nearest registered body wins; a RigidBody this system has no record of is passed
        // over and the search goes on upwards.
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

  // Both cases leave the broadphase, but only an unwanted collider stops here. A proxy goes on,
  // because its shape and pose still feed its body; a disabled one thus adds no part to its body.
  if (!want || proxy) {
    if (v.inWorld) {
      world_->dynamics.removeCollisionObject(&v.object);
      v.inWorld = false;
    }
    if (!want) return;
  }

  const Pose pose = world_->poses.of(v.lineage.chain);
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
    // The three lists are filled together, so the same index means the same collider in each. On
    // the body's own object, scale 2 and centre (0, 0.5, 0) put the part at (0, 1, 0).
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
    // Leaving and rejoining drops the old pairs, so Bullet asks the filter again with the new
    // layer, trigger state and canvas.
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
    // A volume that did not move is put to sleep, so Bullet skips refreshing its box during the
    // step.
    v.object.forceActivationState(ISLAND_SLEEPING);
  }
}

// A body takes its colliders: its shape is rebuilt when they change, its parts follow the bones.
void PhysicsSystem::reconcile(Body& b, bool refilter) {
  bool rebuilt = false;
  // Parts are compared by collider, measures and layer, not by position: a moving bone takes the
  // cheaper branches below. A body that has become wanted for the first time is built here too.
  if (!(b.candidates == b.parts) || (b.wanted && !b.rigid)) {
    b.parts = b.candidates;
    rebuilt = true;
    // The body leaves the world before its old part shapes are freed, as Bullet would still read
    // them there.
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
      // The mass of 1 is provisional; prepareBodies() sets the real one before the first step.
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
      b.rigid = std::make_unique<btRigidBody>(info);
      b.rigid->setUserPointer(static_cast<Entry*>(&b));
      // Keeps the world's zero gravity from being put on the body when it is added;
      // prepareBodies() gives each body its own.
      b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
      b.rigid->setCollisionShape(shape);
    }
    // No mass used by prepareBodies() is negative, so this forces the inertia to be worked out
    // again for the new shape.
    b.lastMass = -1.0f;
    // Takes the thinnest half measure among the parts, at most 0.5. A box of half extents (0.1, 1,
    // 1) gives 0.1: motion beyond 0.1 in a step is swept with a sphere of radius 0.05.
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
        // Passing false puts off the bounds, which are then recalculated once for all moved
        // children.
        b.compound->updateChildTransform(i, b.locals[static_cast<std::size_t>(i)], false);
        changed = true;
      }
    if (changed) {
      b.compound->recalculateLocalAabb();
      if (b.inWorld) b.rigid->activate(true);
    }
  }
  // A rebuilt body is already out of the world and rejoins below, so only an unchanged one has to
  // be taken out here.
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

// Hands each body its component's current state before the step: pose if it was changed, frozen
// axes, mass, velocity and gravity.
void PhysicsSystem::prepareBodies(double dt) {
  for (auto& [order, bp] : bodies_) {
    Body& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.rb;
    btRigidBody& r = *b.rigid;
    const Pose now = poseOf(b.lineage.chain);
    const Vec3 pos = now.position;
    const Quat rot = now.rotation;
    // Exact comparison works because lastPos and lastRot hold the pose as read back from the
    // transforms after writing, not Bullet's own figures; rounding alone does not look like a
    // move.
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
    // Bullet treats a mass of zero as a static body, so the mass is kept just above it.
    const float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.lastMass) {
      btVector3 inertia(0, 0, 0);
      r.getCollisionShape()->calculateLocalInertia(mass, inertia);
      r.setMassProps(mass, inertia);
      r.updateInertiaTensor();
      b.lastMass = mass;
    }
    // Drag slows by division, which cannot reverse the motion however large the drag: drag 2 at dt
    // 0.02 keeps 1 / 1.04, about 0.96. Negative drag counts as none, and the spin is not damped
    // here.
    const float keep = 1.0f / (1.0f + std::max(0.0f, rb.drag) * static_cast<float>(dt));
    const Vec3 v = frozenMove(rb.velocity, k) * keep;
    Vec3 w = rb.angularVelocity;
    if (k & FreezeRotationX) w.x = 0.0f;
    if (k & FreezeRotationY) w.y = 0.0f;
    if (k & FreezeRotationZ) w.z = 0.0f;
    // writeBack() stored Bullet's own velocities, so a difference comes from code, drag or a
    // frozen axis. Waking only then lets resting bodies fall asleep.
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

// Copies velocities and poses from Bullet to the components and marks the bodies that were placed,
// which tells syncMovedBodyVolumes() whose volumes to follow.
void PhysicsSystem::writeBack() {
  for (auto& [order, bp] : bodies_) {
    Body& b = *bp;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.rb;
    const btRigidBody& r = *b.rigid;
    rb.velocity = fromBt(r.getLinearVelocity());
    rb.angularVelocity = fromBt(r.getAngularVelocity());
    // A sleeping body has not moved and is left alone, unless its pose has yet to be written once
    // since it joined.
    if (b.written && !r.isActive()) continue;
    const btTransform& pose = r.getWorldTransform();
    // originOf() takes the shape's offset off again: with offset (0, 1, 0) and no rotation, a
    // Bullet origin at height 3 puts the object at height 2.
    const Pose placed = place(b.lineage.chain, b.originOf(pose), fromBt(pose.getRotation()));
    b.lastPos = placed.position;
    b.lastRot = placed.rotation;
    b.written = true;
    b.moved = true;
    // Triggers meet the body where the step left it, not where it started.
    world_->dynamics.updateSingleAabb(b.rigid.get());
  }
}

// The volumes that rode on a body the step moved take their new poses before the trigger tests.
void PhysicsSystem::syncMovedBodyVolumes() {
  for (auto& [order, vp] : volumes_) {
    Volume& v = *vp;
    if (!v.attached || !v.attached->moved) continue;
    // Only a volume on the body's own object can take this shortcut; one on a bone below needs its
    // whole ancestry composed again.
    if (v.proxy && v.attached && v.attached->inWorld && &v.attached->rb->gameObject() == v.owner) {
      // Rides on its body's object: the pose comes straight from the body.
      const Body& b = *v.attached;
      v.pose.position = b.lastPos;
      v.pose.rotation = b.lastRot;
      v.object.setWorldTransform(shapePose(b.lastPos, b.lastRot, v.pose.scale, v.collider->center));
      continue;
    }
    // Volumes out of the broadphase are passed over, except proxies of a body in the world, whose
    // poses serve the exact trigger tests.
    if (!v.inWorld && !(v.proxy && v.attached && v.attached->inWorld)) continue;
    const Pose pose = poseOf(v.lineage.chain);
    if (v.posed && pose == v.pose) continue;
    v.pose = pose;
    v.posed = true;
    v.object.setWorldTransform(shapePose(pose.position, pose.rotation, pose.scale, v.collider->center));
    // A proxy has no box in the broadphase, so only volumes in the world refresh theirs.
    if (v.inWorld) world_->dynamics.updateSingleAabb(&v.object);
  }
}

}  // namespace kb
