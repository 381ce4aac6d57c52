#include "platform/anim/RigPrefab.h"

#include "platform/anim/Shape.h"
#include "platform/core/Scene.h"

namespace kb {

namespace {
Color colourOf(const RigShape& s, const Rig& rig, const std::map<std::string, Color>& colours) {
  if (s.colorName.empty()) return s.color;
  if (auto it = colours.find(s.colorName); it != colours.end()) return it->second;
  if (auto it = rig.palette.find(s.colorName); it != rig.palette.end()) return it->second;
  return s.color;
}

Json arr(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
Json arr(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

Json boneObject(const Rig& rig, std::size_t i, const std::map<std::string, Color>& colours) {
  const RigBone& b = rig.bones[i];
  Json o = {{"name", b.name}, {"position", arr(b.position)}, {"rotation", arr(b.rotationEuler)}};
  Json comps = Json::array();
  for (const auto& s : b.shapes)
    comps.push_back({{"type", "Shape"},
                     {"shape", s.shape},
                     {"size", arr(s.size)},
                     {"center", arr(s.center)},
                     {"rotation", arr(s.rotation)},
                     {"color", arr(colourOf(s, rig, colours))}});
  if (!comps.empty()) o["components"] = comps;
  Json children = Json::array();
  for (std::size_t c = 0; c < rig.bones.size(); ++c)
    if (rig.bones[c].parentIndex == static_cast<int>(i)) children.push_back(boneObject(rig, c, colours));
  if (!children.empty()) o["children"] = children;
  return o;
}
}  // namespace

Json rigPrefabChildren(const Rig& rig, const std::map<std::string, Color>& colours) {
  Json out = Json::array();
  for (std::size_t i = 0; i < rig.bones.size(); ++i)
    if (rig.bones[i].parentIndex < 0) out.push_back(boneObject(rig, i, colours));
  return out;
}

std::vector<GameObject*> buildRigBones(Scene& scene, GameObject& root, const Rig& rig,
                                       const std::map<std::string, Color>& colours) {
  std::vector<GameObject*> made;
  for (const auto& b : rig.bones) {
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
