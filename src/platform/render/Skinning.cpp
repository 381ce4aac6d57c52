/*
 * Deforms vertices on the CPU: skinMatrices makes one matrix per bone for the current pose, and
 * skinPosition and skinNormal blend those matrices by a vertex's weights.
 */
#include "platform/render/Skinning.h"

namespace kb {

void skinMatrices(const SkinMesh& mesh, const std::vector<glm::mat4>& boneWorld, std::vector<glm::mat4>& out) {
  out.resize(mesh.bones.size());
  // The inverse bind matrix applies first, taking a vertex into its bone's space. A bone beyond
  // the end of boneWorld counts as identity.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = (i < boneWorld.size() ? boneWorld[i] : glm::mat4(1.0f)) * mesh.inverseBind[i];
}

namespace {
glm::mat4 blended(const SkinVertex& v, const std::vector<glm::mat4>& skin) {
  glm::mat4 m(0.0f);
  for (int k = 0; k < 4; ++k)
    if (v.weights[k] && v.joints[k] < skin.size()) m += skin[v.joints[k]] * (static_cast<float>(v.weights[k]) / 255.0f);
  return m;
}
}  // namespace

Vec3 skinPosition(const SkinVertex& v, const std::vector<glm::mat4>& skin) {
  return Vec3(blended(v, skin) * Vec4(v.position[0], v.position[1], v.position[2], 1.0f));
}

Vec3 skinNormal(const SkinVertex& v, const std::vector<glm::mat4>& skin) {
  const Vec3 n(v.normal[0] / 127.0f, v.normal[1] / 127.0f, v.normal[2] / 127.0f);
  // The 3x3 part leaves out translation, which must not move a direction.
  const Vec3 out = glm::mat3(blended(v, skin)) * n;
  const float len = glm::length(out);
  return len > 1e-6f ? out / len : out;
}

}  // namespace kb
