#pragma once
// The 3D view: every visible Shape of the scene with its object's world transform, lit by the
// scene's lights, with the shadows of the main light from a shadow map and the sparks of playing
// particle systems. Shapes are instanced per kind, so a scene costs a handful of draw calls
// however many shapes it has.
#include "frontend/Gl.h"

#include <memory>
#include <set>
#include <vector>

#include "frontend/GlMesh.h"
#include "frontend/GlProgram.h"
#include "frontend/ShapeMeshes.h"
#include "frontend/SkinnedRenderer.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenCover.h"
#include "platform/render/ShadowReach.h"

namespace kb {

class Scene;
class Camera;
class GameObject;
class Light;
class SkinnedMesh;

// While a replay plays: these live objects (with their subtrees) are not drawn, these posed copies
// are drawn in their place.
struct ReplayOverride {
  std::set<const GameObject*> hidden;
  std::vector<const GameObject*> ghosts;
  // With `ownSparks`, these sparks (of the recorded time) are drawn instead of the scene's.
  std::vector<ParticleSystem::Spark> sparks;
  bool ownSparks = false;
};

struct SceneStats {
  int drawCalls = 0;
  int shapes = 0;
  int skinned = 0;  // characters drawn as skinned meshes
  int sparks = 0;
  int lights = 0;
  bool camera = false;
};

// What the view looks through: taken from the scene's first active camera.
struct ViewSetup {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  Vec3 eye{0.0f};
  Color background{0.08f, 0.09f, 0.12f, 1.0f};
  bool found = false;
};

// The active camera with the lowest depth (scene order among equals); found = false without one.
ViewSetup viewOf(const Scene& scene, float aspect);

// The sparks to draw: those of playing particle systems on active objects, and none while the
// game's clock is stopped (a paused bout hides its fighters, and their sparks go with them; the
// bursts keep their place in time and carry on when play resumes).
std::vector<ParticleSystem::Spark> visibleSparks(const Scene& scene, double timeScale);

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the bound framebuffer to the camera's background and draws the scene into it.
  // `triggerWireframes` adds the outlines of trigger volumes (the debug overlay).
  void render(const Scene& scene, int width, int height, bool triggerWireframes,
              const ReplayOverride* replay = nullptr);
  const SceneStats& stats() const { return stats_; }
  const ViewSetup& lastView() const { return view_; }

 private:
  // Mesh slots: box, sphere, capsule, and coarser sphere and capsule for shapes small on screen.
  static constexpr int kSlots = 5;
  struct Instance {
    glm::mat4 frame;
    Vec4 size;
    Color color;
    // The world box around the shape of this mesh slot.
    Bounds bounds(int slot) const;
  };
  using Mesh = GlMesh;
  // One list of instances per mesh slot, and where each starts in the instance buffer.
  struct Batch {
    const std::vector<Instance>* lists;
    std::size_t first[kSlots];
    // How many of each list's instances, at its end, lie wholly below the canvas's cover.
    std::size_t below[kSlots] = {};
    bool empty() const;
  };
  // Opaque shapes come in two batches: those the casters' shadows may fall on, and the rest,
  // drawn by a program that never reads the shadow map (the software renderer pays for a shadow
  // look at every pixel that asks, whether or not a shadow is there).
  struct ShapeBatches {
    Batch opaque, unshadowed, patterned, transparent, casters;
  };
  struct FrameLights {
    Vec3 sunDir{0.0f}, sunColor{0.0f};
    std::vector<const Light*> points;  // the nearest four to the eye
    bool sunCasts = false;             // there are shapes to cast shadows
    glm::mat4 viewProj{1.0f};          // the shadow map's
    ShadowReach reach;                 // where the casters' shadows can fall
  };

  Mesh makeMesh(const MeshData& data);
  void bindInstances(const Mesh& mesh, std::size_t first);
  // The steps of a frame, in order.
  void walkScene(const Scene& scene, const ReplayOverride* replay);
  bool beginView(int width, int height);
  void gatherShapes();
  FrameLights lightsOf();
  ShapeBatches uploadShapes(const ShadowReach& reach);
  void drawShadowMap(const Batch& casters, const glm::mat4& lightViewProj, int width, int height);
  // The lit view's part that never reads the shadow map, or the part that does.
  void drawLitShapes(const ShapeBatches& batches, const FrameLights& lights, bool shadowedPart);
  void drawSkinned(SkinnedRenderer::Part part, const FrameLights* lights, const glm::mat4& lightViewProj);
  void drawSparks(const ReplayOverride* replay);
  void drawWireframes(const Scene& scene);
  void endFrame();

  void drawBatch(const GlProgram& program, const Batch& batch);
  // The pixels the canvas's top surely covers this frame, and the height of that top; shapes
  // wholly below it are drawn around those pixels.
  struct Cover {
    PixelRect pixels;
    float top = 0.0f;
  };
  void findCover(int width, int height);
  bool belowCover(const Instance& in, int slot) const;
  // Runs `draw` once for each band of the viewport around the cover, scissored to it.
  template <class Draw>
  void aroundCover(Draw draw);
  void drawSlot(const GlProgram& program, const Mesh& mesh, int slot, std::size_t first, std::size_t instances,
                GLsizei count, std::size_t firstIndex);
  // The canvas's cells a shadow can reach, or the others.
  void drawPatterned(const Batch& batch, const FrameLights& lights, bool shadowedPart);
  // Where each patterned box's indices start in the grid's element buffer: its sides, then its
  // top's cells in runs, those a shadow can reach first, each by the parts of the pattern they need.
  struct CellSplit {
    std::size_t first = 0, sides = 0;
    std::size_t runs[2][4] = {};  // [a shadow reaches them][parts of the pattern]: index counts
    std::size_t runStart(int shadowed, int parts) const;
  };
  // The patterned program for these parts of the pattern, with or without the shadow, built the
  // first time it is needed (most scenes have no canvas).
  const GlProgram& patternProgram(bool shadowed, int parts);
  void splitCells(const std::vector<Instance>& boxes, const ShadowReach& reach);
  CellSplit splitCells(const Instance& in, const ShadowReach& reach);
  void applyLighting(const GlProgram& program, const FrameLights& lights);
  // The casters' bounds (the ring and the fighters near the eye, not the far crowd); false when
  // nothing casts.
  bool casterBounds(Vec3& lo, Vec3& hi, ShadowReach& reach) const;
  glm::mat4 fitShadow(const Vec3& lightDir, const Vec3& lo, const Vec3& hi) const;

  GlProgram shapeProgram_, unshadowedProgram_, depthProgram_, sparkProgram_, lineProgram_;
  std::unique_ptr<GlProgram> patternPrograms_[2][4];
  SkinnedRenderer skinned_;
  Mesh meshes_[kSlots];
  Mesh edges_;
  // Patterned boxes (the canvas) are lit per vertex too, so they are drawn from a box whose top is
  // cut into cells of about 66 cm (the spotlights' pools look the same as with finer cells, within a
  // level or two, and every cell's triangles and seams cost the rasteriser); which cells read the
  // shadow map is chosen each frame.
  static constexpr int kGridCells = 16;
  Mesh grid_;
  std::vector<std::uint16_t> gridIndices_, cellIndices_;
  std::vector<CellSplit> cellSplits_;
  GLuint instanceVbo_ = 0;
  GLuint sparkVao_ = 0, sparkQuad_ = 0, sparkVbo_ = 0;
  // The sun's shadow maps: the window's view's, and a half-size one for small views.
  struct ShadowMap {
    GLuint fbo = 0, tex = 0;
    int size = 0;
  };
  ShadowMap makeShadowMap(int size);
  int shadowSize_ = 1024;
  ShadowMap shadowMaps_[2];
  const ShadowMap* shadow_ = &shadowMaps_[0];

  // What the frame's walk of the scene found.
  struct SceneParts {
    std::vector<const class Shape*> shapes;
    std::vector<const SkinnedMesh*> skinned;
    std::vector<const Camera*> cameras;
    std::vector<const Light*> lights;
    std::vector<const ParticleSystem*> particles;
  };
  // Live: an active object of the scene; Hidden: below a replay's hidden object or one about to
  // be destroyed (nothing of it is drawn, its lights and cameras still count); Ghost: a replay's
  // posed copy (only its shapes and characters count).
  enum class Walk { Live, Hidden, Ghost };
  void walk(const GameObject& o, Walk how, const ReplayOverride* replay);
  void addShape(const class Shape& s);
  SceneParts parts_;

  std::vector<Instance> opaque_[kSlots], unshadowed_[kSlots], patterned_[kSlots], transparent_[kSlots],
      casters_[kSlots];
  glm::mat4 cullViewProj_{1.0f};
  Cover cover_;
  int viewWidth_ = 0, viewHeight_ = 0;
  Vec3 focus_{0.0f};
  std::vector<Instance> upload_;
  SceneStats stats_;
  ViewSetup view_;
};

}  // namespace kb
