/*
 * Draws the skinned characters in instanced batches, with one float texture carrying their data
 * from the CPU to the vertex shader. A frame runs begin(), add() for each character,
 * casterBounds() to fill the ShadowReach, upload(), then draw() for the parts wanted. add() culls
 * and groups characters by mesh; upload() sorts each group and writes one texture row per instance
 * in that order, so a part of a group is a run of neighbouring rows that draw() picks by first row
 * and count.
 */
#include "frontend/SkinnedRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "frontend/LitShading.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/SkinMesh.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/render/Skinning.h"

namespace kb {
namespace {

// Each instance's row: the rows of its bones' skin matrices (three texels a bone), then its slot
// colours. A vertex blends the rows of its four bones by weight.
const std::string kSkinVertex = litVertexCommon() + R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in uvec4 aJoints;
layout(location = 3) in vec4 aWeights;
layout(location = 4) in uint aSlot;
uniform highp sampler2D uSkin;
uniform int uFirstRow;
uniform int uPaletteAt;
uniform int uInfluences;  // the mesh's weights a vertex: the loop ends for all vertices together
void main() {
  int row = uFirstRow + gl_InstanceID;
  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
  for (int k = 0; k < uInfluences; ++k) {
    float w = aWeights[k];
    if (w <= 0.0) continue;
    int x = int(aJoints[k]) * 3;
    r0 += w * texelFetch(uSkin, ivec2(x, row), 0);
    r1 += w * texelFetch(uSkin, ivec2(x + 1, row), 0);
    r2 += w * texelFetch(uSkin, ivec2(x + 2, row), 0);
  }
  vec4 p = vec4(aPos, 1.0);
  vec4 world = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
  vec3 n = normalize(vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal)));
  shade(world, n, texelFetch(uSkin, ivec2(uPaletteAt + int(aSlot), row), 0));
}
)";

}  // namespace

SkinnedRenderer::SkinnedRenderer()
    : lit_(kSkinVertex, litFragment()), unshadowed_(kSkinVertex, unshadowedFragment()), depth_(depthOnly(kSkinVertex), kDepthFragment) {
  glGenTextures(1, &texture_);
  // Without mipmaps the texture counts as complete only under a filter that needs none, and
  // texelFetch from an incomplete texture gives no usable values; the default minifying filter
  // would ask for mipmaps.
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Frees GL objects, so the context that made them must still be current.
SkinnedRenderer::~SkinnedRenderer() {
  for (auto& [m, g] : meshes_) release(g.gl);
  glDeleteTextures(1, &texture_);
}

// Uploads a mesh the first time it is drawn and finds it by address afterwards. The reference
// stays good while other meshes are added, as map nodes do not move.
SkinnedRenderer::GpuMesh& SkinnedRenderer::gpuMesh(const SkinMesh& m) {
  auto it = meshes_.find(&m);
  if (it != meshes_.end()) return it->second;
  GpuMesh g;
  // The attribute numbers follow the locations in kSkinVertex. Normals and weights are bytes
  // scaled to fractions; joints and slot stay integers, which the shader's uvec4 and uint inputs
  // require.
  g.gl = uploadMesh(m.vertices.data(), m.vertices.size(), sizeof(SkinVertex),
                         {{0, 3, GL_FLOAT, offsetof(SkinVertex, position)},
                          {1, 3, GL_BYTE, offsetof(SkinVertex, normal), true},
                          {2, 4, GL_UNSIGNED_BYTE, offsetof(SkinVertex, joints), false, true},
                          {3, 4, GL_UNSIGNED_BYTE, offsetof(SkinVertex, weights), true},
                          {4, 1, GL_UNSIGNED_BYTE, offsetof(SkinVertex, slot), false, true}},
                         m.indices);
  glBindVertexArray(0);
  // The last weight slot any vertex uses: a crowd member's vertices follow one bone or two.
  g.influences = 1;
  // Searches from the last weight down and stops at the count already found. Weights 200, 55, 0, 0
  // raise influences from 1 to 2, and later vertices are then checked only at slots 3 and 2.
  for (const SkinVertex& v : m.vertices)
    for (int k = 3; k >= g.influences; --k)
      if (v.weights[k] > 0) g.influences = k + 1;
  return meshes_.emplace(&m, g).first->second;
}
void SkinnedRenderer::begin() {
  // Groups outlive the frame and only their instances go. Each keeps a shared_ptr to its mesh, so
  // an address used as a key here or in meshes_ cannot pass to another mesh.
  for (auto& [m, g] : groups_) g.instances.clear();
  count_ = 0;
}

void SkinnedRenderer::add(const SkinnedMesh& c, const glm::mat4& viewProj, const Vec3& castsNear) {
  if (!c.visible || c.mesh.empty()) return;
  Engine* engine = Engine::currentOrNull();
  if (!engine) return;
  auto mesh = MeshAssets::mesh(engine->catalogue(), c.mesh);
  // These limits protect the row layout: 37 bones fill texels 0 to 110 and the colours start at
  // 111. A larger mesh could write its matrices over the colours, or its colours into the next
  // row.
  if (!mesh || mesh->bones.size() > static_cast<std::size_t>(kMaxBones) || mesh->slots.size() > static_cast<std::size_t>(kMaxSlots))
    return;
  const auto& bones = c.bones(*mesh);
  if (bones.empty() || !bones[0]) return;
  // The bind-pose bounds carried along by the first bone, grown for how far limbs reach.
  const glm::mat4 anchor = bones[0]->transform().localToWorld() * mesh->inverseBind[0];
  const Vec3 centre = Vec3(anchor * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.0f));
  // The scale is taken from the x axis alone. A mesh with a 2 m diagonal at scale 1 gets a radius
  // of 1 + 1 = 2 and a culling margin of 6.
  const float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * glm::length(Vec3(anchor[0])) + 1.0f;
  const Vec4 clip = viewProj * Vec4(centre, 1.0f);
  const float margin = radius * 3.0f;
  // Tests the sides and behind the camera, with no test against the far plane.
  if (clip.w < -margin || clip.x > clip.w + margin || clip.x < -clip.w - margin || clip.y > clip.w + margin ||
      clip.y < -clip.w - margin)
    return;
  Group& g = groups_[mesh.get()];
  g.mesh = mesh;
  const bool casts = c.castShadows && glm::distance(centre, castsNear) < 10.0f;
  // The box leaves out the extra metre that culling adds. The component is kept as a plain pointer
  // and read again in upload(), so it must live until then.
  Instance in{&c, casts, Bounds{centre - Vec3(radius - 1.0f), centre + Vec3(radius - 1.0f)}};
  if (casts) {
    // A caster's shadow is sought only under its box, so the box is the skeleton's as it stands
    // now, grown by how far the skin and the drawn pose (eased, feet planted) reach past the bones.
    constexpr float kReach = 0.6f;
    // Starts inside out so that the first bone sets both corners; bones[0] is known to exist, so
    // the box never stays that way.
    Bounds skeleton{Vec3(1e30f), Vec3(-1e30f)};
    for (const GameObject* b : bones)
      if (b) {
        const Vec3 p = b->transform().position();
        skeleton.lo = glm::min(skeleton.lo, p);
        skeleton.hi = glm::max(skeleton.hi, p);
      }
    // Keeps the overlap of the two boxes, so the skeleton can only tighten the bounds. Bones from
    // y = 0 to 1.7 ask for -0.6 to 2.3, cut further wherever the first box ends sooner.
    in.box.lo = glm::max(in.box.lo, skeleton.lo - Vec3(kReach));
    in.box.hi = glm::min(in.box.hi, skeleton.hi + Vec3(kReach));
  }
  g.instances.push_back(in);
  ++count_;
}

// lo and hi are widened from what the caller passes in, so they need starting values. Run it
// before upload(), whose sorting asks the same reach which characters a shadow can touch.
bool SkinnedRenderer::casterBounds(Vec3& lo, Vec3& hi, ShadowReach& reach) const {
  bool any = false;
  for (const auto& [m, g] : groups_)
    for (const Instance& in : g.instances) {
      if (!in.casts) continue;
      const Bounds& b = in.box;
      lo = glm::min(lo, b.lo);
      hi = glm::max(hi, b.hi);
      reach.addCaster(b);
      any = true;
    }
  return any;
}

namespace {
// The animated object the bones belong to: the nearest object above them with an animator.
const GameObject* animatedRoot(const GameObject* bone, const Animator** animator) {
  // The search begins at the parent, so an animator on the bone itself is not considered.
  for (const GameObject* o = bone ? bone->parent() : nullptr; o; o = o->parent())
    if ((*animator = o->getComponent<Animator>())) return o;
  return nullptr;
}
}  // namespace

void SkinnedRenderer::upload(const ShadowReach& reach) {
  const Engine* engine = Engine::currentOrNull();
  // Comes before the empty check, so the poses receive the time step of frames without characters
  // too.
  poses_.beginFrame(engine ? static_cast<float>(engine->time().delta) : 0.0f);
  if (count_ == 0) return;
  rows_.assign(static_cast<std::size_t>(count_) * kRowTexels * 4, 0.0f);
  int row = 0;
  for (auto& [m, g] : groups_) {
    // Casters first, so the shadow pass draws the front of the group, then the others a shadow can
    // reach, so each lit program draws one run of rows.
    auto rank = [&](const Instance& in) { return in.casts ? 0 : reach.reaches(in.box) ? 1 : 2; };
    std::stable_sort(g.instances.begin(), g.instances.end(),
                     [&](const Instance& a, const Instance& b) { return rank(a) < rank(b); });
    // With two casters, one other character in reach and two out of reach, casters is 2 and
    // shadowed is 3, since casters count in both. The shadowed part is then rows 0 to 2 of the
    // group and the rest rows 3 and 4.
    g.casters = static_cast<int>(std::count_if(g.instances.begin(), g.instances.end(), [](const Instance& in) { return in.casts; }));
    g.shadowed = static_cast<int>(std::count_if(g.instances.begin(), g.instances.end(), [&](const Instance& in) { return rank(in) < 2; }));
    g.firstRow = row;
    for (const Instance& in : g.instances) {
      const auto& bones = in.component->bones(*g.mesh);
      const Animator* animator = nullptr;
      const GameObject* root = animatedRoot(bones[0], &animator);
      boneWorld_.resize(bones.size());
      for (std::size_t b = 0; b < bones.size(); ++b) {
        // A missing bone borrows the first one's place, which keeps the matrices in step with the
        // joint indices in the vertices.
        const GameObject* bone = bones[b] ? bones[b] : bones[0];
        boneWorld_[b] = root ? poses_.world(*bone, *root, animator->currentState()) : bone->transform().localToWorld();
      }
      skinMatrices(*g.mesh, boneWorld_, skin_);
      float* out = rows_.data() + static_cast<std::size_t>(row) * kRowTexels * 4;
      // glm stores columns while the shader takes dot products with rows, hence the swapped
      // indices: the x translation, skin_[b][3][0], becomes the fourth value of the bone's first
      // texel.
      for (std::size_t b = 0; b < skin_.size(); ++b)
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 4; ++c) out[(b * 3 + static_cast<std::size_t>(r)) * 4 + static_cast<std::size_t>(c)] = skin_[b][c][r];
      const auto colors = in.component->slotColors(*g.mesh);
      for (std::size_t s = 0; s < colors.size(); ++s)
        for (int c = 0; c < 4; ++c) out[(3 * kMaxBones + s) * 4 + static_cast<std::size_t>(c)] = colors[s][c];
      ++row;
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Storage grows by doubling from 64 rows and never shrinks: 65 characters allocate 128 rows.
  // Only the rows in use are sent afterwards.
  if (count_ > textureRows_) {
    textureRows_ = std::max(64, textureRows_);
    while (textureRows_ < count_) textureRows_ *= 2;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, textureRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowTexels, count_, GL_RGBA, GL_FLOAT, rows_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Relies on the counts made by upload(), so ask after it.
bool SkinnedRenderer::has(Part part) const {
  for (const auto& [m, g] : groups_) {
    const int n = static_cast<int>(g.instances.size());
    if (part == Part::Casters ? g.casters > 0 : part == Part::Shadowed ? g.shadowed > 0 : g.shadowed < n) return true;
  }
  return false;
}

const GlProgram& SkinnedRenderer::program(Part part) const {
  return part == Part::Casters ? depth_ : part == Part::Shadowed ? lit_ : unshadowed_;
}

// The uniforms go to whichever program is bound, so the one from program(part) must be bound
// already. The skin texture takes unit 1, and unit 0 is active again on return.
int SkinnedRenderer::draw(Part part) {
  if (count_ == 0) return 0;
  const GlProgram& program = this->program(part);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(program.uniform("uSkin"), 1);
  glUniform1i(program.uniform("uPaletteAt"), 3 * kMaxBones);
  int calls = 0;
  for (auto& [m, g] : groups_) {
    const int total = static_cast<int>(g.instances.size());
    const int first = part == Part::Unshadowed ? g.shadowed : 0;
    const GLsizei n = part == Part::Casters ? g.casters : part == Part::Shadowed ? g.shadowed : total - g.shadowed;
    if (n == 0) continue;
    // gl_InstanceID restarts at 0 in each draw, so the shader needs the part's first row added:
    // firstRow 10 with 3 shadowed characters starts the unshadowed part at row 13.
    glUniform1i(program.uniform("uFirstRow"), g.firstRow + first);
    const GpuMesh& gm = gpuMesh(*g.mesh);
    glUniform1i(program.uniform("uInfluences"), gm.influences);
    glBindVertexArray(gm.gl.vao);
    glDrawElementsInstanced(GL_TRIANGLES, gm.gl.count, GL_UNSIGNED_SHORT, nullptr, n);
    // The software renderer rasterises what is flushed while the main thread skins and sends the
    // next mesh (after the shadow map is read, nothing else is left for it to draw meanwhile).
    if (part == Part::Shadowed) glFlush();
    ++calls;
  }
  glActiveTexture(GL_TEXTURE0);
  return calls;
}

}  // namespace kb
