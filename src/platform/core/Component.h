#pragma once
// A component lives on one object: platform components (collider, animator, label, ...) and the
// game's behaviours alike. Its type information drives loading, binding and the console.
#include <string>

#include "platform/core/Object.h"

namespace kb {

class Behaviour;
class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& tag() const;
  const std::string& name() const;
  const TypeInfo* type() const { return type_; }
  bool activeInHierarchy() const;
  // This component as game code, or nullptr: the engine asks it of every component each time it
  // lists a scene's behaviours, so it is a stored pointer rather than a dynamic_cast.
  Behaviour* asBehaviour() const { return behaviour_; }

  // Called once the component sits on an object that belongs to a live scene (not a template),
  // and once when it is about to be destroyed. Platform components register with their system here.
  virtual void attached() {}
  virtual void detached() {}
  // The owning object's active-in-hierarchy changed.
  virtual void activeChanged(bool /*nowActive*/) {}

 private:
  friend class GameObject;
  friend class SceneBuilder;
  friend class Engine;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  Behaviour* behaviour_ = nullptr;  // set by Behaviour's constructor
  const TypeInfo* type_ = nullptr;
};

}  // namespace kb
