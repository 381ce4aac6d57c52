/*
 * Keeps a tree of scene objects and makes the life-cycle calls on their components as the tree,
 * the active flags or the component lists change. Parents own their children through children_,
 * while parent_ and scene_ are plain back pointers. Adding a component, switching activity and
 * runAwake share two flags on each behaviour, awoken_ and enabledCalled_, so awake runs once and
 * onEnable alternates with onDisable, whichever path gets there first. Outside a live scene,
 * adding and activating only update the data.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Binding.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace kb {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
  // Children and components go first, so their handles are empty before this one's.
  components_.clear();
  children_.clear();
}

const TypeInfo* registeredTypeOf(const std::type_info& t) {
  return TypeRegistry::global().ofTypeId(t);
}

// Takes one name per slash: "A/B" looks for A among the direct children, then for B among A's.
// Siblings may share a name; the first one not destroyed wins. The trailing slash in "A/" asks for
// a child with an empty name.
GameObject* GameObject::child(const std::string& path) const {
  const GameObject* cur = this;
  std::size_t start = 0;
  while (cur && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const GameObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name == part && !c->destroyed_) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  if (isSceneRoot_) return "";
  std::string p = name;
  const GameObject* cur = this;
  while (cur->parent_ && !cur->parent_->isSceneRoot_) {
    cur = cur->parent_;
    p = cur->name + "/" + p;
  }
  if (!cur->parent_ && !cur->templateName_.empty()) {
    // Inside a template the top object is written "@Name".
    if (cur == this) return "@" + templateName_;
    // Swaps the root's own name for its template name: with a root "Spark" of template "Hit",
    // "Spark/Glow" becomes "@Hit" + "/Glow".
    return "@" + cur->templateName_ + p.substr(cur->name.size());
  }
  return p;
}

Component* GameObject::addComponent(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->type_ = type;
  components_.push_back(std::move(c));
  if (scene_ && scene_->live()) {
    raw->attached();
    if (auto* b = raw->asBehaviour()) {
      scene_->hierarchyChanged();
      if (activeInHierarchy_) {
        b->awoken_ = true;
        b->awake();
        // awake may have destroyed, disabled or hidden this behaviour, or enabled it through a
        // nested setActive, so each condition is read afresh.
        if (b->alive() && b->enabled && activeInHierarchy_ && !b->enabledCalled_) {
          b->enabledCalled_ = true;
          b->onEnable();
        }
      }
    }
  }
  return raw;
}

Component* GameObject::addComponent(const TypeInfo& type) { return addComponent(type.create(), &type); }

// Compares the exact registered name, so a base type's name does not find a derived component, as
// getComponent would.
Component* GameObject::componentOfType(const std::string& typeName) const {
  for (const auto& c : components_)
    if (c->alive() && c->type_ && c->type_->name == typeName) return c.get();
  return nullptr;
}

void GameObject::sendMessage(const std::string& op, const OpArg& arg) {
  // By index, because an operation may add components and so move the vector's storage; those
  // added meanwhile get the message too.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const TypeInfo* t = c->type_;
    if (!t || !c->alive()) continue;
    if (const OpInfo* o = t->op(op)) o->call(t->self(c), arg);
  }
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  refreshActive(parentActive);
}

namespace {
// Updates the flags of the whole subtree before any callback runs, so callbacks see a consistent
// tree. The accessors are passed in because activeInHierarchy_ is private to GameObject.
void collectChanged(GameObject& o, bool parentActive, std::vector<GameObject*>& changed,
                    bool (*flagOf)(GameObject&), void (*setFlag)(GameObject&, bool)) {
  const bool now = parentActive && o.activeSelf();
  if (now != flagOf(o)) {
    setFlag(o, now);
    changed.push_back(&o);
  }
  for (const auto& c : o.children()) collectChanged(*c, now, changed, flagOf, setFlag);
}
}  // namespace

void GameObject::refreshActive(bool parentActive) {
  std::vector<GameObject*> changed;
  collectChanged(
      *this, parentActive, changed, [](GameObject& o) { return o.activeInHierarchy_; },
      [](GameObject& o, bool v) { o.activeInHierarchy_ = v; });
  if (changed.empty()) return;
  const bool live = scene_ && scene_->live();
  // Callbacks may destroy objects further down the list; their handles then read empty and they
  // are skipped.
  std::vector<Handle<GameObject>> handles(changed.begin(), changed.end());
  for (auto& h : handles) {
    GameObject* o = h.get();
    if (!o) continue;
    // Read now, not taken from the collecting pass: an earlier callback may have switched this
    // object again.
    const bool nowActive = o->activeInHierarchy_;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->alive()) continue;
      if (live) c->activeChanged(nowActive);
      auto* b = c->asBehaviour();
      if (!b || !live) continue;
      if (nowActive) {
        if (!b->awoken_) {
          b->awoken_ = true;
          b->awake();
        }
        if (b->alive() && b->enabled && o->activeInHierarchy_ && !b->enabledCalled_) {
          b->enabledCalled_ = true;
          b->onEnable();
        }
      } else if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        b->onDisable();
      }
    }
  }
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
  if (!newParent && scene_) newParent = &scene_->root();
  if (newParent == parent_ || newParent == this) return;
  // Taken before the move, since the world pose depends on the parent. Scale is not restored
  // afterwards.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it != siblings.end()) {
      self = std::move(*it);
      siblings.erase(it);
    }
  }
  if (!self) return;  // only objects that belong to a tree can move
  parent_ = newParent;
  ++treeChanges_;
  newParent->children_.push_back(std::move(self));
  if (keepWorldPosition) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
  }
  // The scene is entered before activity is refreshed, so components are attached by the time
  // awake or onEnable runs.
  if (newParent->scene_ != scene_) enterScene(newParent->scene_);
  if (scene_) scene_->hierarchyChanged();
  refreshActive(newParent->activeInHierarchy_);
}

void GameObject::enterScene(Scene* scene) {
  if (scene_ != scene) ++treeChanges_;
  scene_ = scene;
  if (scene && scene->live())
    for (auto& c : components_) c->attached();
  for (auto& ch : children_) ch->enterScene(scene);
}

// Parents wake before their children, and an inactive object ends the descent, since nothing below
// it can be active.
void GameObject::runAwake() {
  if (!activeInHierarchy_) return;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    auto* b = components_[i]->asBehaviour();
    if (!b || !b->alive()) continue;
    if (!b->awoken_) {
      b->awoken_ = true;
      b->awake();
    }
    if (b->alive() && b->enabled && activeInHierarchy_ && !b->enabledCalled_) {
      b->enabledCalled_ = true;
      b->onEnable();
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->runAwake();
}

// Runs onDisable and onDestroy from the top down while the subtree's handles still work, then
// detaches and marks dead from the bottom up. Memory is not released here.
void GameObject::markDestroyed() {
  if (destroyed_) return;
  // Set before the callbacks, so a nested call on the same object returns at once.
  destroyed_ = true;
  const bool live = scene_ && scene_->live();
  for (auto& c : components_) {
    if (!c->alive()) continue;
    if (auto* b = c->asBehaviour(); b && live) {
      if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        b->onDisable();
      }
      // A behaviour that never woke gets no onDestroy.
      if (b->awoken_) b->onDestroy();
    }
  }
  for (auto& ch : children_) ch->markDestroyed();
  for (auto& c : components_) {
    if (live && c->alive()) c->detached();
    c->markDead();
  }
  markDead();
}

}  // namespace kb
