// Physics step cost of a bout: two rigged fighters (a solid body each, and ten limb and hit-zone
// volumes on bones that all move every step), ring ropes, impact markers, plus 200 props that are
// static, resting bodies, or bodies kept moving. Reported per fixed step (1/60 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"

namespace {

using namespace kb;

// Counts the blows a hit zone or marker takes, so the benchmark shows contacts really happen.
class Counter : public Behaviour {
 public:
  static long entries;
  void onTriggerEnter(Collider&) override { ++entries; }
};
long Counter::entries = 0;

enum Props { StaticProps = 0, RestingBodies = 1, MovingBodies = 2 };

struct Bout {
  Engine engine{Catalogue()};
  Scene* scene = nullptr;
  std::vector<GameObject*> swinging;  // bones posed by "animation" each step
  std::vector<RigidBody*> movers;     // props whose velocity code sets each step
  PhysicsSystem* physics = nullptr;

  GameObject* at(const std::string& name, Vec3 p, GameObject* parent = nullptr) {
    GameObject* o = scene->createObject(name, parent);
    o->transform().localPosition = p;
    return o;
  }
  Collider* volume(GameObject* o, const std::string& shape, Vec3 size, float radius, bool trigger,
                   const std::string& layer) {
    auto* c = o->addComponent<Collider>();
    c->shape = shape;
    c->size = size;
    c->radius = radius;
    c->height = 0.4f;
    c->isTrigger = trigger;
    c->layer = layer;
    return c;
  }

  void fighter(const std::string& side, float x, float facing) {
    GameObject* root = at(side, Vec3(x, 0.0f, 0.0f));
    root->transform().localRotation = glm::angleAxis(facing, kUp);
    auto* body = volume(root, "capsule", Vec3(1.0f), 0.3f, false, side + "Body");
    body->height = 1.8f;
    body->center = Vec3(0.0f, 0.9f, 0.0f);
    root->addComponent<RigidBody>()->setConstraints(FreezePositionY | FreezeRotationX | FreezeRotationZ);
    GameObject* chest = at("Chest", Vec3(0.0f, 1.3f, 0.0f), root);
    swinging.push_back(chest);  // the zones sway with the chest: all ten volumes move every step
    volume(chest, "box", Vec3(0.5f, 0.6f, 0.3f), 0.0f, true, side + "Zone");  // hit zone
    chest->addComponent<Counter>();
    volume(at("Head", Vec3(0.0f, 0.4f, 0.0f), chest), "sphere", Vec3(1.0f), 0.13f, true, side + "Zone");
    for (const char* arm : {"L", "R"}) {
      GameObject* shoulder = at(std::string(arm) + "Shoulder", Vec3(*arm == 'L' ? -0.25f : 0.25f, 0.2f, 0.0f), chest);
      swinging.push_back(shoulder);
      GameObject* elbow = at("Elbow", Vec3(0.0f, 0.0f, 0.35f), shoulder);
      volume(elbow, "capsule", Vec3(1.0f), 0.05f, true, side + "Limbs");
      volume(at("Fist", Vec3(0.0f, 0.0f, 0.35f), elbow), "sphere", Vec3(1.0f), 0.06f, true, side + "Limbs");
    }
    for (const char* leg : {"L", "R"}) {
      GameObject* hip = at(std::string(leg) + "Hip", Vec3(*leg == 'L' ? -0.12f : 0.12f, 0.9f, 0.0f), root);
      swinging.push_back(hip);
      GameObject* knee = at("Knee", Vec3(0.0f, -0.45f, 0.0f), hip);
      volume(knee, "capsule", Vec3(1.0f), 0.06f, true, side + "Limbs");
      volume(at("Foot", Vec3(0.0f, -0.4f, 0.1f), knee), "sphere", Vec3(1.0f), 0.07f, true, side + "Limbs");
    }
  }

  Bout(Props props, bool filtered) {
    registerPhysicsTypes();
    TypeRegistry::global().add<Counter>("Counter");
    installPhysicsSystem(engine);
    physics = engine.system<PhysicsSystem>();
    scene = &engine.newScene("Bench");
    if (filtered) {
      auto* rules = at("Rules", Vec3(0.0f))->addComponent<CollisionLayers>();
      // Limbs only test the other fighter's zone and the markers; props only meet props.
      rules->only = {"ALimbs: BZone, Markers", "BLimbs: AZone, Markers", "ABody: BBody, Ring, Default",
                     "BBody: ABody, Ring, Default", "AZone: BLimbs", "BZone: ALimbs"};
    }
    volume(at("Floor", Vec3(0.0f, -0.5f, 0.0f)), "box", Vec3(60.0f, 1.0f, 60.0f), 0.0f, false, "Default");
    for (int i = 0; i < 4; ++i) {
      const float a = static_cast<float>(i) * 1.5707963f;
      GameObject* rope = at("Rope", Vec3(3.0f * std::cos(a), 1.0f, 3.0f * std::sin(a)));
      rope->transform().localRotation = glm::angleAxis(a, kUp);
      volume(rope, "box", Vec3(0.1f, 2.0f, 6.0f), 0.0f, false, "Ring");
      volume(at("Marker", Vec3(0.5f * std::cos(a), 1.4f, 0.5f * std::sin(a))), "box", Vec3(0.2f), 0.0f, true,
             "Markers");
    }
    fighter("A", -0.45f, 1.5707963f);  // a straight arm reaches into the other's chest zone
    fighter("B", 0.45f, -1.5707963f);
    for (int i = 0; i < 200; ++i) {
      // Seats and crates round the ring, a metre apart.
      const float a = static_cast<float>(i % 50) * 0.1256637f;
      const float r = 8.0f + static_cast<float>(i / 50);
      GameObject* prop = at("Prop", Vec3(r * std::cos(a), 0.25f + (props == StaticProps ? 0.0f : 0.05f), r * std::sin(a)));
      volume(prop, "box", Vec3(0.5f), 0.0f, false, "Default");
      if (props != StaticProps) {
        auto* rb = prop->addComponent<RigidBody>();
        if (props == MovingBodies) movers.push_back(rb);
      }
    }
    for (int i = 0; i < 60; ++i) step(i);  // settle
  }

  void step(int frame) {
    const float t = static_cast<float>(frame) / 60.0f;
    for (std::size_t i = 0; i < swinging.size(); ++i)
      swinging[i]->transform().localRotation =
          glm::angleAxis((swinging[i]->name == "Chest" ? 0.2f : 1.2f) * std::sin(6.0f * t + static_cast<float>(i)), kRight);
    for (RigidBody* rb : movers) rb->velocity = Vec3(0.5f * std::sin(t), rb->velocity.y, 0.0f);
    physics->fixedStep(Engine::kFixedStep);
  }
};

void BoutStep(benchmark::State& state) {
  Bout bout(static_cast<Props>(state.range(0)), state.range(1) != 0);
  int frame = 60;
  Counter::entries = 0;
  for (auto _ : state) bout.step(frame++);
  state.counters["enters/step"] = static_cast<double>(Counter::entries) / static_cast<double>(state.iterations());
  state.counters["colliders"] = static_cast<double>(bout.physics->colliderCount());
  state.counters["bodies"] = static_cast<double>(bout.physics->bodyCount());
}
BENCHMARK(BoutStep)
    ->ArgNames({"props", "layers"})
    ->Args({StaticProps, 1})
    ->Args({RestingBodies, 1})
    ->Args({MovingBodies, 1})
    ->Args({StaticProps, 0})
    ->Args({MovingBodies, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
