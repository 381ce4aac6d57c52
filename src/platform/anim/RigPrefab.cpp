/*
 * Builds the bones in one pass, keeping each new object at its bone's index so that later bones
 * can find their parent there.
 */
#include "platform/anim/RigPrefab.h"

#include "platform/anim/Shape.h"
#include "platform/core/Scene.h"

namespace kb {

namespace {
Color colourOf(const RigShape& s, const Rig& rig, const std::map<std::string, Color>& colours) {
  if (s.colorName.empty()) return s.color;
  if (auto it = colours.find(s.colorName); it != colours.end()) return it->second;
  if (auto it = rig.palette.find(s.colorName); it != rig.palette.end()) return it->second;
  // A name found in neither map falls back to the shape's own colour, with no report.
  return s.color;
}

}  // namespace

std::vector<GameObject*> buildRigBones(Scene& scene, GameObject& root, const Rig& rig,
                                       const std::map<std::string, Color>& colours) {
  std::vector<GameObject*> made;
  for (const auto& b : rig.bones) {
    // Parents must come before their children in rig.bones: a parentIndex of 2 needs `made` to
    // hold three objects already.
    GameObject* parent = b.parentIndex < 0 ? &root : made[static_cast<std::size_t>(b.parentIndex)];
    GameObject* o = scene.createObject(b.name, parent);
    o->transform().localPosition = b.position;
    o->transform().localRotation = b.rotation;
    for (const auto& s : b.shapes) {
      auto* sh = o->addComponent<Shape>();
      sh->shape = s.shape;
      sh->size = s.size;
      sh->center = s.center;
      sh->rotation = fromEulerDegrees(s.rotation);
      sh->color = colourOf(s, rig, colours);
    }
    made.push_back(o);
  }
  return made;
}

}  // namespace kb
