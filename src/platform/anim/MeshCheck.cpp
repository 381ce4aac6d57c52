/*
 * Collects load errors for skinned meshes and for the scene data that uses them, without stopping
 * at the first. checkMeshAssets() opens each mesh and compares its bones with the rest pose of the
 * rig it names, then walks the JSON of prefabs and scenes for SkinnedMesh blocks and tests their
 * mesh and slot names. The passes append to one list, so an empty result means none of them found
 * a fault.
 */
#include "platform/anim/MeshCheck.h"

#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/AnimAssets.h"
#include "platform/core/Catalogue.h"
#include "platform/core/JsonRead.h"
#include "platform/render/SkinMesh.h"

namespace kb {

std::vector<glm::mat4> rigRestWorld(const Rig& rig) {
  std::vector<glm::mat4> world;
  // A parent must come before its children, since its matrix is read from the part of world
  // already filled; a negative parentIndex marks a root.
  for (const RigBone& b : rig.bones) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), b.position) * glm::mat4_cast(b.rotation);
    world.push_back(b.parentIndex < 0 ? local : world[static_cast<std::size_t>(b.parentIndex)] * local);
  }
  return world;
}

namespace {

void checkMeshFile(const Catalogue& catalogue, const std::string& name, std::vector<LoadError>& errors) {
  const std::string file = catalogue.find("meshes", name)->string();
  std::shared_ptr<const SkinMesh> mesh;
  try {
    mesh = MeshAssets::load(catalogue, name);
  } catch (const MeshFormatError& e) {
    // Without the mesh there is no rig name or bone list to test, so its check ends here.
    errors.push_back(LoadError{file, "", "", e.what()});
    return;
  }
  std::shared_ptr<const Rig> rig;
  try {
    rig = AnimAssets::rig(catalogue, mesh->rig);
  } catch (const AnimAssetError&) {
    errors.push_back(LoadError{file, "", "rig", "no readable rig '" + mesh->rig + "' for this mesh"});
    return;
  }
  const auto rest = rigRestWorld(*rig);
  for (std::size_t b = 0; b < mesh->bones.size(); ++b) {
    const int i = rig->indexOf(mesh->bones[b]);
    if (i < 0) {
      errors.push_back(LoadError{file, "bones." + mesh->bones[b], "", "rig '" + mesh->rig + "' has no bone '" + mesh->bones[b] + "'"});
      continue;
    }
    // Bound to the rig as it stands: the bone's rest placement undoes its inverse bind matrix.
    const glm::mat4 m = rest[static_cast<std::size_t>(i)] * mesh->inverseBind[b];
    float off = 0.0f;
    // off is the largest distance of any element from the identity matrix. Rotation and
    // translation share the limit: a bone shifted by 0.003 along one axis is reported, one shifted
    // by 0.001 passes.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) off = std::max(off, std::abs(m[c][r] - (c == r ? 1.0f : 0.0f)));
    if (off > 2e-3f)
      errors.push_back(LoadError{file, "bones." + mesh->bones[b], "",
                                 "bound to another rest pose than rig '" + mesh->rig + "' has (off by " + std::to_string(off) +
                                     "): rerun the mesh pipeline"});
  }
}

// Every SkinnedMesh field block of a prefab or scene file: components and instance overrides.
void findMeshUses(const Json& j, const std::string& path, const std::function<void(const Json&, const std::string&)>& use) {
  if (j.is_object()) {
    if (j.contains("type") && j["type"] == "SkinnedMesh") use(j, path);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string key = it.key();
      // The suffix is 12 characters long: "arm#SkinnedMesh" has 15, so the comparison starts at 3.
      if (key.size() >= 12 && key.compare(key.size() - 12, 12, "#SkinnedMesh") == 0 && it.value().is_object())
        use(it.value(), path + "/" + key);
      // An object's name joins the path for what lies inside it, so a component in an object named
      // A is reported under /A.
      findMeshUses(it.value(), j.contains("name") && j["name"].is_string() ? path + "/" + j["name"].get<std::string>() : path,
                   use);
    }
  } else if (j.is_array()) {
    for (const auto& e : j) findMeshUses(e, path, use);
  }
}

void checkMeshUses(const Catalogue& catalogue, const std::string& kind, std::vector<LoadError>& errors) {
  for (const auto& name : catalogue.names(kind)) {
    const std::string file = catalogue.find(kind, name)->string();
    Json doc;
    std::string error;
    if (!readJsonFile(file, doc, error)) continue;  // the scene check reports files that do not parse
    findMeshUses(doc, "", [&](const Json& block, const std::string& path) {
      // An override may leave the mesh out; its colours then go untested, as there is no mesh here
      // to hold them against.
      if (!block.contains("mesh")) return;
      if (!block["mesh"].is_string()) return;
      const std::string mesh = block["mesh"].get<std::string>();
      const auto m = catalogue.find("meshes", mesh) ? MeshAssets::mesh(catalogue, mesh) : nullptr;
      if (!m) {
        errors.push_back(LoadError{file, path, "SkinnedMesh.mesh", "no mesh '" + mesh + "' in meshes/"});
        return;
      }
      if (!block.contains("colors") || !block["colors"].is_array()) return;
      // Entries without a string slot are passed over; each unknown slot adds an error of its own.
      for (const auto& c : block["colors"])
        if (c.is_object() && c.contains("slot") && c["slot"].is_string() && m->slotIndex(c["slot"].get<std::string>()) < 0)
          errors.push_back(LoadError{file, path, "SkinnedMesh.colors",
                                     "mesh '" + mesh + "' has no slot '" + c["slot"].get<std::string>() + "'"});
    });
  }
}

}  // namespace

std::vector<LoadError> checkMeshAssets(const Catalogue& catalogue) {
  std::vector<LoadError> errors;
  for (const auto& name : catalogue.names("meshes")) checkMeshFile(catalogue, name, errors);
  checkMeshUses(catalogue, "prefabs", errors);
  checkMeshUses(catalogue, "scenes", errors);
  return errors;
}

}  // namespace kb
