/*
 * Tests place objects with object(), attach colliders and bodies through the builders, step the
 * engine and compare entries() with expected strings. EnterRecorder appends to that list, which
 * outlives each fixture, so SetUp empties it first. The builders create in whatever scene points
 * to, so a test that opens another scene must reassign it before building.
 */
#pragma once
// A live scene with the physics world installed, and small builders for volumes and bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "support/TestEngine.h"

namespace kb::test {

// "trigger<-other" for every enter event, in delivery order.
inline std::vector<std::string>& entries() {
  static std::vector<std::string> list;
  return list;
}

class EnterRecorder : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override { entries().push_back(gameObject().name + "<-" + other.gameObject().name); }
};

struct PhysicsTest : ::testing::Test {
  void SetUp() override {
    entries().clear();
    registerPhysicsTypes();
    TestEngine::reg<EnterRecorder>("EnterRecorder");
    installPhysicsSystem(t.engine());
    scene = &t.newScene("Physics");
  }

  GameObject* object(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject* o = scene->createObject(name, parent);
    // Relative to the parent: under an arm at y -0.5, a fist at 0.5 sits at y 0.
    o->transform().localPosition = at;
    return o;
  }
  Collider* box(GameObject* o, Vec3 size, bool trigger = false, const std::string& layer = "Default") {
    auto* c = o->addComponent<Collider>();
    c->shape = "box";
    // Full edge lengths, so size 1 at the origin spans -0.5 to 0.5.
    c->size = size;
    c->isTrigger = trigger;
    c->layer = layer;
    return c;
  }
  Collider* sphere(GameObject* o, float radius, bool trigger = false, const std::string& layer = "Default") {
    auto* c = o->addComponent<Collider>();
    c->shape = "sphere";
    // Multiplied by the object's scale: 0.4 under a parent scaled by 2 reaches 0.8.
    c->radius = radius;
    c->isTrigger = trigger;
    c->layer = layer;
    return c;
  }
  // A trigger zone that records what enters it.
  GameObject* zone(const std::string& name, Vec3 at, Vec3 size = Vec3(1.0f), const std::string& layer = "Default") {
    GameObject* o = object(name, at);
    box(o, size, true, layer);
    o->addComponent<EnterRecorder>();
    return o;
  }
  // Gravity is off by default, so height stays put unless a test moves it.
  RigidBody* body(GameObject* o, bool kinematic = false, bool gravity = false) {
    auto* b = o->addComponent<RigidBody>();
    b->isKinematic = kinematic;
    b->useGravity = gravity;
    return b;
  }
  // Dereferenced unchecked, so installPhysicsSystem must have run, as SetUp does.
  PhysicsSystem& physics() { return *t.engine().system<PhysicsSystem>(); }

  TestEngine t;
  Scene* scene = nullptr;
};

}  // namespace kb::test
