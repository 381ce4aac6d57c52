// Root motion: the body's solids sweep along the move and stop short of what is in the way,
// sliding along it, minus the frozen axes.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsParts.h"
#include "platform/physics/RigidBody.h"

namespace kb {

using namespace physics;

namespace {
constexpr float kSkin = 0.002f;  // root motion stops this short of a solid it runs into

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

}  // namespace kb
