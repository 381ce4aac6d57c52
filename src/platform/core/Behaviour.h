#pragma once
// A behaviour is game code on an object. The engine calls, in this order over its life:
//   awake()   when the object is first active in the hierarchy (scene load or first show);
//   start()   once, before its first update();
//   update()  every frame while the object is active in the hierarchy;
//   onTriggerEnter(other)  when a collider begins to overlap a trigger on this object;
//   onPointerDown()/onPointerUp()  presses of the press control on this object;
//   onDestroy()  when it is destroyed (only if awake ran).
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace kb {

class Collider;

class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = this; }

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onDestroy() {}

  bool enabled = true;

  // Delayed calls of this behaviour's own operations, named as declared in its reflection.
  void invoke(std::string_view op, double delaySeconds);
  void invokeRepeating(std::string_view op, double delaySeconds, double intervalSeconds);
  // Removes every pending delayed call of this behaviour.
  void cancelInvoke();
  // Runs a timed sequence owned by this behaviour.
  void startRoutine(Routine routine);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  std::uint32_t invokeGeneration() const { return invokeGeneration_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Scene;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  std::uint32_t invokeGeneration_ = 0;
};

}  // namespace kb
