/*
 * Keeps a tree of objects under an unnamed root, a map of templates beside it, and a cached flat
 * list of the tree's behaviours. Searches by name or tag go through forEachObject and see the
 * tree, not the templates. orderDirty_ makes behaviours() rebuild the list; objectAppended,
 * objectRemoving and behaviourRemoving patch it in place instead and fall back to the flag when a
 * patch would not fit. An append is reported once the object is in the tree, a removal while it is
 * still there.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Behaviour.h"

namespace kb {

Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<GameObject>("")) {
  root_->isSceneRoot_ = true;
  root_->scene_ = this;
}

Scene::~Scene() {
  // Tear down children before the root so destroyed objects never see a half-freed parent.
  root_->children_.clear();
  templates_.clear();
}

GameObject* Scene::createObject(const std::string& name, GameObject* parent) {
  GameObject* p = parent ? parent : root_.get();
  auto obj = std::make_unique<GameObject>(name);
  GameObject* raw = obj.get();
  raw->parent_ = p;
  raw->scene_ = p->scene_;
  raw->activeInHierarchy_ = p->activeInHierarchy_;
  p->children_.push_back(std::move(obj));
  hierarchyChanged();
  return raw;
}

GameObject* Scene::findByPath(const std::string& path) const {
  if (path.empty()) return nullptr;
  return root_->child(path);
}

namespace {
template <class Pred>
void walk(const GameObject& o, Pred& pred) {
  for (const auto& c : o.children()) {
    if (!pred(*c)) return;
    walk(*c, pred);
  }
}
// Every behaviour below `o` in scene order (an object's own before its children's).
void collectBehaviours(const GameObject& o, std::vector<Behaviour*>& out) {
  for (const auto& c : o.children()) {
    for (const auto& comp : c->components())
      if (Behaviour* b = comp->asBehaviour()) out.push_back(b);
    collectBehaviours(*c, out);
  }
}
// `o`'s own behaviours, then those below it.
void collectSubtree(const GameObject& o, std::vector<Behaviour*>& out) {
  for (const auto& comp : o.components())
    if (Behaviour* b = comp->asBehaviour()) out.push_back(b);
  collectBehaviours(o, out);
}
}  // namespace

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
  auto pred = [&](GameObject& o) {
    fn(o);
    return true;
  };
  walk(*root_, pred);
}

GameObject* Scene::find(const std::string& name) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    // The walk does not stop at a match, so !found is what keeps the first one in scene order.
    if (!found && o.activeInHierarchy() && o.name == name && !o.destroyRequested()) found = &o;
  });
  return found;
}

GameObject* Scene::findWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && o.tag == tag && o.alive()) found = &o;
  });
  return found;
}

std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag == tag && o.alive()) out.push_back(&o);
  });
  return out;
}

GameObject* Scene::templateNamed(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

void Scene::addTemplate(std::unique_ptr<GameObject> tmpl) {
  std::string n = tmpl->templateName().empty() ? tmpl->name : tmpl->templateName();
  tmpl->setTemplateName(n);
  // A template already stored under this name is destroyed here, and pointers to it dangle.
  templates_[n] = std::move(tmpl);
}

void Scene::forEachTemplate(const std::function<void(GameObject&)>& fn) const {
  for (const auto& [n, t] : templates_) fn(*t);
}

const std::vector<Behaviour*>& Scene::behaviours() {
  if (orderDirty_) {
    ordered_.clear();
    collectBehaviours(*root_, ordered_);
    orderDirty_ = false;
  }
  // This is the cache itself, not a copy, so a patch made while looping over it can invalidate the
  // iterators.
  return ordered_;
}

void Scene::objectAppended(const GameObject& o) {
  if (orderDirty_) return;
  // Last in scene order when it and each of its ancestors is its parent's last child.
  const GameObject* a = &o;
  // With top-level A then B, a child appended to B passes, but one appended to A fails at A,
  // because B's behaviours must come after it.
  for (; a->parent_; a = a->parent_)
    if (a->parent_->children_.empty() || a->parent_->children_.back().get() != a) {
      orderDirty_ = true;
      return;
    }
  // The climb ended at some other top, so `o` is not in this scene's tree.
  if (a != root_.get()) {
    orderDirty_ = true;
    return;
  }
  collectSubtree(o, ordered_);
}

void Scene::objectRemoving(const GameObject& o) {
  if (orderDirty_) return;
  std::vector<Behaviour*> gone;
  collectSubtree(o, gone);
  if (gone.empty()) return;
  // A subtree's behaviours stand together in scene order; anything else means the list is stale.
  auto first = std::find(ordered_.begin(), ordered_.end(), gone.front());
  // The length check comes first because std::equal reads gone.size() entries from `first`; a
  // front that was not found leaves length 0 and fails here. With [a,b,c,d] and gone [b,c], 3
  // entries remain, both match, and [a,d] is left.
  if (static_cast<std::size_t>(ordered_.end() - first) < gone.size() || !std::equal(gone.begin(), gone.end(), first)) {
    orderDirty_ = true;
    return;
  }
  ordered_.erase(first, first + static_cast<std::ptrdiff_t>(gone.size()));
}

void Scene::behaviourRemoving(const Behaviour* b) {
  if (orderDirty_ || !b) return;
  auto it = std::find(ordered_.begin(), ordered_.end(), b);
  if (it == ordered_.end()) orderDirty_ = true;
  else ordered_.erase(it);
}

void Scene::setLive() {
  if (live_) return;
  live_ = true;
  for (auto& top : root_->children_) top->enterScene(this);
  // Starts only after the whole tree has entered the scene. The index and freshly read size stay
  // valid if runAwake adds top-level objects, where iterators would dangle once the vector grows.
  for (std::size_t i = 0; i < root_->children_.size(); ++i) root_->children_[i]->runAwake();
  hierarchyChanged();
}

}  // namespace kb
