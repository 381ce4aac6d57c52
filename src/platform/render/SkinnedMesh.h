#pragma once
// A skinned mesh drawn on a character: the mesh (assets/meshes/NAME.kbm) deformed by the bone
// objects of the character's rig, each material slot in the colour the character gives it. One
// build of body with another hair style, skin tone and kit makes another fighter.
//
// The bones are found by name below the nearest object, from this one upward, that has a
// descendant named as the mesh's first bone; so a mesh can sit on the rig's root or on a child of
// it ("Body", "Hair"). Nothing here changes the bones: drawing is all the mesh does.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace kb {

struct SkinMesh;

struct MeshColor {
  std::string slot;
  Color color{1.0f};
  template <class R>
  static void reflect(R& r) {
    r.field("slot", &MeshColor::slot).field("color", &MeshColor::color);
  }
};

class SkinnedMesh : public Component {
 public:
  std::string mesh;
  std::vector<MeshColor> colors;  // per slot; slots not listed keep their usual colour
  bool visible = true;
  bool castShadows = true;  // a crowd's many small people cast none, for what that would cost

  template <class R>
  static void reflect(R& r) {
    r.field("mesh", &SkinnedMesh::mesh)
        .field("colors", &SkinnedMesh::colors)
        .field("visible", &SkinnedMesh::visible)
        .field("castShadows", &SkinnedMesh::castShadows);
  }

  // The colour of each of the mesh's slots.
  std::vector<Color> slotColors(const SkinMesh& m) const;
  // The bone object of each of the mesh's bones (nullptr where none is found); looked up again
  // when the mesh changes or a bone is gone.
  const std::vector<GameObject*>& bones(const SkinMesh& m) const;

 private:
  mutable const SkinMesh* boundTo_ = nullptr;
  mutable std::vector<Handle<GameObject>> handles_;
  mutable std::vector<GameObject*> bones_;
};

// The colour a slot has unless a character says otherwise.
Color defaultSlotColor(const std::string& slot);

}  // namespace kb
