/*
 * Supplies what drawing a skinned mesh on a character needs: a colour for each material slot and
 * the scene object that stands for each bone. Both results follow the order of the mesh's own
 * lists, so an index into one serves for the other. The bone lookup is cached in mutable members,
 * so these const methods do change the component.
 */
#include "platform/render/SkinnedMesh.h"

#include <map>

#include "platform/core/Scene.h"
#include "platform/render/SkinMesh.h"

namespace kb {

Color defaultSlotColor(const std::string& slot) {
  static const std::map<std::string, Color> colors = {
      {"skin", {0.85f, 0.66f, 0.52f, 1}},   {"hair", {0.12f, 0.08f, 0.05f, 1}},  {"shorts", {0.15f, 0.25f, 0.75f, 1}},
      {"trim", {0.95f, 0.95f, 0.95f, 1}},   {"gloves", {0.8f, 0.1f, 0.1f, 1}},   {"shoes", {0.12f, 0.12f, 0.12f, 1}},
      {"eye", {0.92f, 0.92f, 0.88f, 1}},    {"pupil", {0.08f, 0.06f, 0.05f, 1}}, {"lips", {0.6f, 0.32f, 0.3f, 1}},
      {"shirt", {0.5f, 0.5f, 0.5f, 1}}};
  auto it = colors.find(slot);
  return it != colors.end() ? it->second : Color(0.8f, 0.8f, 0.8f, 1.0f);
}

std::vector<Color> SkinnedMesh::slotColors(const SkinMesh& m) const {
  std::vector<Color> out;
  for (const auto& slot : m.slots) {
    Color c = defaultSlotColor(slot);
    for (const auto& given : colors)
      if (given.slot == slot) c = given.color;
    out.push_back(c);
  }
  return out;
}

namespace {
GameObject* findBelow(GameObject& root, const std::string& name) {
  for (const auto& c : root.children()) {
    if (c->name == name) return c.get();
    if (GameObject* g = findBelow(*c, name)) return g;
  }
  return nullptr;
}
}  // namespace

const std::vector<GameObject*>& SkinnedMesh::bones(const SkinMesh& m) const {
  bool stale = boundTo_ != &m || handles_.size() != m.bones.size();
  // Only a bone that was found and has since gone forces a new search. One that was missing stays
  // nullptr until something else makes the list stale.
  for (std::size_t i = 0; !stale && i < handles_.size(); ++i) stale = bones_[i] && !handles_[i].get();
  if (!stale) return bones_;
  boundTo_ = &m;
  handles_.assign(m.bones.size(), Handle<GameObject>());
  bones_.assign(m.bones.size(), nullptr);
  if (m.bones.empty()) return bones_;
  // Upward no further than the top-level object (or a replay's copy of one): the scene's root
  // would lend another character's bones.
  auto topLevel = [](const GameObject* o) {
    return !o->parent() || (o->scene() && o->parent() == &o->scene()->root());
  };
  GameObject* root = &gameObject();
  while (!findBelow(*root, m.bones[0]) && !topLevel(root)) root = root->parent();
  // If the climb found no first bone, root is now the top-level object and the other names are
  // still searched below it.
  for (std::size_t i = 0; i < m.bones.size(); ++i) {
    bones_[i] = findBelow(*root, m.bones[i]);
    if (bones_[i]) handles_[i] = Handle<GameObject>(bones_[i]);
  }
  return bones_;
}

}  // namespace kb
