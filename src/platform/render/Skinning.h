#pragma once
// Linear-blend skinning, as the GPU does it: a vertex's place is the weighted sum of its place
// carried by each of its (up to four) bones' skin matrices, where a bone's skin matrix is its
// world placement now times its inverse bind matrix (so a mesh in its bind pose stays as authored,
// carried along with its rig's root). The renderer computes the matrices here and the vertex
// shader blends; these functions are also the reference the shader is tested against.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SkinMesh.h"

namespace kb {

// `boneWorld[i]` is the world placement of the mesh's bone i; `out` gets one matrix per bone.
void skinMatrices(const SkinMesh& mesh, const std::vector<glm::mat4>& boneWorld, std::vector<glm::mat4>& out);
// Where a vertex lands, and which way its normal points, under those matrices.
Vec3 skinPosition(const SkinVertex& v, const std::vector<glm::mat4>& skin);
Vec3 skinNormal(const SkinVertex& v, const std::vector<glm::mat4>& skin);

}  // namespace kb
