#pragma once
// A scene: a tree of objects under a hidden root, plus the templates (named resources and
// prefabs) its fields refer to. Scene order is depth-first from the first top-level object.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace kb {

class Behaviour;

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();

  const std::string& name() const { return name_; }
  // The hidden holder of the top-level objects; never part of a path.
  GameObject& root() { return *root_; }
  const GameObject& root() const { return *root_; }

  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);

  // By slash path from the top level, hidden objects included ("Ring/Referee").
  GameObject* findByPath(const std::string& path) const;
  // The first active object with this name, in scene order.
  GameObject* find(const std::string& name) const;
  // Active objects with this tag, in scene order.
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  template <class T>
  T* findComponent(bool includeInactive = true) const {
    return root_->getComponentInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = true) const {
    return root_->getComponentsInChildren<T>(includeInactive);
  }
  // Depth-first over every object, hidden ones included.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;

  // Templates referred to as "@Name".
  GameObject* templateNamed(const std::string& name) const;
  void addTemplate(std::unique_ptr<GameObject> tmpl);
  void forEachTemplate(const std::function<void(GameObject&)>& fn) const;

  // Behaviours in scene order; listed anew after a change to the hierarchy, except for the
  // common ones below, which keep the list as it is and only add or take out their own.
  const std::vector<Behaviour*>& behaviours();
  void hierarchyChanged() { orderDirty_ = true; }
  // `o` was just added as the last child of its parent (a copy made at run time: sparks, flashes).
  // When nothing comes after it in scene order, its behaviours go on the list's end.
  void objectAppended(const GameObject& o);
  // `o` and everything below it are about to leave the tree.
  void objectRemoving(const GameObject& o);
  // A behaviour is about to be taken off its object.
  void behaviourRemoving(const Behaviour* b);

  // Whether the engine runs this scene (its components are attached to the systems).
  bool live() const { return live_; }
  void setLive();  // attaches every component and runs creation of active objects

 private:
  std::string name_;
  std::unique_ptr<GameObject> root_;
  std::map<std::string, std::unique_ptr<GameObject>> templates_;
  std::vector<Behaviour*> ordered_;
  bool orderDirty_ = true;
  bool live_ = false;
};

}  // namespace kb
