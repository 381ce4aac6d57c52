/*
 * Walks a scene's object tree and its templates, reads component fields through reflection as
 * JSON, and gathers the texts found in them, sorted and without duplicates.
 */
#include "platform/audio/SceneSounds.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace kb {

namespace {
// Iterating a JSON object yields its values, so keys are not collected; numbers, booleans and null
// add nothing.
void collect(const Json& j, std::vector<std::string>& out) {
  if (j.is_string()) out.push_back(j.get<std::string>());
  else if (j.is_array() || j.is_object())
    for (const auto& v : j) collect(v, out);
}

void collectTree(const GameObject& o, std::vector<std::string>& out) {
  for (const auto& c : o.components()) {
    const TypeInfo* type = c->type();
    if (!type || !type->self) continue;
    const void* self = type->self(const_cast<Component*>(c.get()));
    for (const FieldInfo& f : type->fields)
      if (!f.isStatic && f.get) collect(f.get(self), out);
  }
  for (const auto& child : o.children()) collectTree(*child, out);
}
}  // namespace

std::vector<std::string> textsInFields(const Scene& scene) {
  std::vector<std::string> out;
  collectTree(scene.root(), out);
  scene.forEachTemplate([&](GameObject& t) { collectTree(t, out); });
  std::sort(out.begin(), out.end());
  // unique() drops only equal neighbours, so the sort has to come first.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace kb
