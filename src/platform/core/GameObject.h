#pragma once
// A scene object: name, tag, active flag, transform, children and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace kb {

class Scene;
class Behaviour;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing an object for the first time runs the creation call of its behaviours.
  void setActive(bool active);

  // Counts the changes of any object's scene() or parent(), so a system can keep what it worked
  // out from them until one happens (a change of activeInHierarchy() reaches the object's
  // components through Component::activeChanged).
  static std::uint64_t treeChanges() { return treeChanges_; }

  Scene* scene() const { return scene_; }
  // A template (named resource or prefab) is never updated; copies of it are.
  bool isTemplate() const { return scene_ == nullptr; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves this object under `newParent` (nullptr: the scene's top level).
  void setParent(GameObject* newParent, bool keepWorldPosition = true);
  GameObject* child(const std::string& pathOrName) const;

  // "A/B/C" from the scene's top level; "@Name/..." inside a named resource.
  std::string path() const;

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    addComponent(std::move(c), typeOf<T>());
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> c, const TypeInfo* type);
  Component* addComponent(const TypeInfo& type);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* componentOfType(const std::string& typeName) const;

  // Calls operation `op` on every behaviour of this object that declares it.
  void sendMessage(const std::string& op, const OpArg& arg = {});

  bool destroyRequested() const { return destroyRequested_; }
  // Non-empty on the root of a named resource or prefab template.
  const std::string& templateName() const { return templateName_; }
  void setTemplateName(std::string n) { templateName_ = std::move(n); }

 private:
  friend class Scene;
  friend class Engine;
  friend class SceneBuilder;
  friend class FileBuild;
  template <class T>
  static const TypeInfo* typeOf();
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    for (const auto& ch : children_) ch->template collect<T>(out, includeInactive);
  }
  void refreshActive(bool parentActive);
  void enterScene(Scene* scene);  // attaches components (live scenes only)
  void runAwake();                // creation calls of newly active behaviours, subtree
  void markDestroyed();           // onDestroy / detached, subtree; handles read empty after

  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  Scene* scene_ = nullptr;
  static inline std::uint64_t treeChanges_ = 0;
  bool isSceneRoot_ = false;
  std::string templateName_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

const TypeInfo* registeredTypeOf(const std::type_info& t);

template <class T>
const TypeInfo* GameObject::typeOf() {
  return registeredTypeOf(typeid(T));
}

}  // namespace kb
