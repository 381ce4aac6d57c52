#pragma once
// The asset check of skinned meshes: every mesh file reads, names a rig that has all of its
// bones, and was bound to that rig's rest pose; every SkinnedMesh in a prefab or scene names a
// mesh that exists, and colours only slots that mesh has.
#include <vector>

#include "platform/core/SceneBuilder.h"

namespace kb {

class Catalogue;
struct Rig;

std::vector<LoadError> checkMeshAssets(const Catalogue& catalogue);
// Each bone's rest placement in the rig's space (parents before children, as the rig lists them).
std::vector<glm::mat4> rigRestWorld(const Rig& rig);

}  // namespace kb
