// Trigger entries: the exact overlap test on the broadphase's candidate pairs, the pairs that are
// new this step, and their delivery to the triggers' behaviours in registration order.
#include <algorithm>
#include <iterator>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsParts.h"

namespace kb {

using namespace physics;

void PhysicsSystem::collectEntries() {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> now;
  btBroadphasePairArray& pairs = world_->dynamics.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& pair = pairs[i];
    Entry* ea = entryOf(pair.m_pProxy0);
    Entry* eb = entryOf(pair.m_pProxy1);
    if (ea->kind == Kind::Rigid && eb->kind == Kind::Rigid) continue;
    // The broadphase keeps a pair a while after its bounds have parted: those are skipped here.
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
  now.erase(std::unique(now.begin(), now.end()), now.end());
  entered_.clear();
  std::set_difference(now.begin(), now.end(), inside_.begin(), inside_.end(), std::back_inserter(entered_));
  inside_ = std::move(now);
  std::erase_if(entered_, [this](const auto& pair) {
    auto other = volumes_.find(pair.second);
    if (other == volumes_.end() || !other->second->collider->entersOnce) return false;
    return !spent_.insert(pair).second;
  });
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
      if (auto* b = c->asBehaviour(); b && b->alive()) listeners.emplace_back(b);
    for (auto& h : listeners) {
      Behaviour* b = h.get();
      Collider* oc = other.get();
      if (!oc || !trigger) break;
      if (b && b->enabled && b->activeInHierarchy()) b->onTriggerEnter(*oc);
    }
  }
}

}  // namespace kb
