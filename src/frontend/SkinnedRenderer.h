#pragma once
// The skinned characters of the 3D view: every visible SkinnedMesh, deformed on the GPU by
// linear-blend skinning (up to four bones a vertex) and lit like the shapes around it. All the
// characters wearing one mesh are one instanced draw: each instance's skin matrices and slot
// colours are a row of a float texture that the vertex shader reads. Characters with an animator
// are drawn in their DrawnPose (eased across changes of state, breathing when idle).
#include <map>
#include <memory>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/GlMesh.h"
#include "frontend/GlProgram.h"
#include "platform/core/Math.h"
#include "platform/render/ShadowReach.h"
#include "platform/render/DrawnPose.h"

namespace kb {

class SkinnedMesh;
struct SkinMesh;

class SkinnedRenderer {
 public:
  SkinnedRenderer();
  ~SkinnedRenderer();
  SkinnedRenderer(const SkinnedRenderer&) = delete;
  SkinnedRenderer& operator=(const SkinnedRenderer&) = delete;

  void begin();
  // A character to draw this frame; `viewProj` culls those out of sight (with a margin for their
  // shadows). `castsNear`: it casts a shadow when it stands within 10 m of this point.
  void add(const SkinnedMesh& mesh, const glm::mat4& viewProj, const Vec3& castsNear);
  // Puts this frame's matrices and colours in the texture; `reach` says which characters a
  // shadow can fall on.
  void upload(const ShadowReach& reach);
  bool empty() const { return count_ == 0; }
  int instances() const { return count_; }
  // Grows `lo`/`hi` around the characters that cast shadows and adds each to `reach`; false when
  // none does.
  bool casterBounds(Vec3& lo, Vec3& hi, ShadowReach& reach) const;

  // The characters in three parts: those that cast a shadow (into the shadow map), those a shadow
  // can fall on (lit, looking into the map; the casters among them), and the rest (lit without it).
  enum class Part { Casters, Shadowed, Unshadowed };
  bool has(Part part) const;
  // The part's program, for the caller to bind and set the lighting or shadow-map uniforms on.
  const GlProgram& program(Part part) const;
  // Draws the part with its program bound; returns the draw calls made. The shadowed part is
  // flushed after each mesh.
  int draw(Part part);

  // Texels of one instance's row: three per bone matrix, then the slot colours.
  static constexpr int kMaxBones = 37;
  static constexpr int kMaxSlots = 16;
  static constexpr int kRowTexels = 3 * kMaxBones + kMaxSlots + 1;

 private:
  struct GpuMesh {
    GlMesh gl;
    int influences = 4;  // how many of a vertex's four weights the mesh uses at most
  };
  struct Instance {
    const SkinnedMesh* component;
    bool casts;
    Bounds box;  // where the character can be drawn
  };
  // A mesh's characters in drawing order: casters, then the others a shadow can reach, then the rest.
  struct Group {
    std::shared_ptr<const SkinMesh> mesh;
    std::vector<Instance> instances;
    int firstRow = 0;
    int casters = 0, shadowed = 0;
  };
  GpuMesh& gpuMesh(const SkinMesh& m);

  GlProgram lit_, unshadowed_, depth_;
  std::map<const SkinMesh*, GpuMesh> meshes_;
  std::map<const SkinMesh*, Group> groups_;
  std::vector<float> rows_;
  std::vector<glm::mat4> boneWorld_, skin_;
  DrawnPoses poses_;
  GLuint texture_ = 0;
  int textureRows_ = 0;
  int count_ = 0;
};

}  // namespace kb
