#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "frontend/LitShading.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/Shape.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMesh.h"

namespace kb {
namespace {

// The engine's frame is +X right, +Y up, +Z forward; GL's view space looks down -Z with +X right,
// so the view basis is a mirror of the world's and front faces wind clockwise on screen.
// Each instance's placement (four columns), size (and pattern) and colour, as bindInstances sets them.
const char* const kInstanceAttributes = R"(
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iSize;
layout(location = 8) in vec4 iColor;
)";

const std::string kShapeVertex = litVertexCommon() + kInstanceAttributes + R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aHalf;
uniform int uKind;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec3 p;
  vec3 n = aNormal;
  if (uKind == 0) {
    p = aPos * iSize.xyz;
    n = aNormal / max(iSize.xyz, vec3(1e-4));
  } else if (uKind == 1) {
    p = aPos * iSize.x;
  } else {
    p = aPos * iSize.x + vec3(0.0, aHalf * max(iSize.y - iSize.x, 0.0) * 0.5, 0.0);
  }
  shadePattern(m * vec4(p, 1.0), normalize(mat3(m) * n), iColor, iSize.w);
}
)";

const char* kSparkVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 v = uView * vec4(iPosSize.xyz, 1.0);
  v.xy += aCorner * iPosSize.w * 0.6;
  vUv = aCorner;
  vColor = iColor;
  gl_Position = uProj * v;
}
)";

const char* kSparkFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  float r = dot(vUv, vUv);
  if (r > 1.0) discard;
  float core = exp(-r * 4.0);
  oColor = vec4(mix(vColor.rgb, vec3(1.0), core * 0.6) * vColor.a * (1.0 - r), 1.0);
}
)";

const std::string kLineVertex = std::string(kInstanceAttributes) + R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = iColor;
  gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos * iSize.xyz, 1.0));
}
)";

const char* kLineFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

int kindOf(const std::string& shape) {
  if (shape == "sphere") return 1;
  if (shape == "capsule") return 2;
  return 0;
}
// The shader's shape kind of each mesh slot.
constexpr int kSlotKind[] = {0, 1, 2, 1, 2};

glm::mat4 viewMatrix(const Vec3& eye, const Quat& rotation) {
  const Vec3 r = rotation * kRight, u = rotation * kUp, f = rotation * kForward;
  glm::mat4 v(1.0f);
  // Rows: right, up, -forward.
  for (int i = 0; i < 3; ++i) {
    v[i][0] = r[i];
    v[i][1] = u[i];
    v[i][2] = -f[i];
  }
  v[3][0] = -glm::dot(r, eye);
  v[3][1] = -glm::dot(u, eye);
  v[3][2] = glm::dot(f, eye);
  return v;
}

}  // namespace

namespace {
// The view through the active camera with the lowest depth (scene order among equals).
template <class Cameras>
ViewSetup viewThrough(const Cameras& cameras, float aspect) {
  ViewSetup out;
  const Camera* best = nullptr;
  for (const Camera* c : cameras)
    if (!best || c->depth < best->depth) best = c;
  if (!best) return out;
  const Transform& t = best->transform();
  out.eye = t.position();
  out.view = viewMatrix(out.eye, t.rotation());
  out.projection = glm::perspective(glm::radians(std::clamp(best->fieldOfView, 5.0f, 170.0f)), std::max(aspect, 0.01f),
                                    std::max(best->nearPlane, 0.001f), std::max(best->farPlane, best->nearPlane + 0.01f));
  out.background = best->background;
  out.found = true;
  return out;
}

template <class Systems>
std::vector<ParticleSystem::Spark> sparksOf(const Systems& systems, double timeScale) {
  std::vector<ParticleSystem::Spark> out;
  if (timeScale <= 0.0) return out;
  for (const ParticleSystem* ps : systems) {
    if (!ps->isPlaying() || ps->gameObject().destroyRequested()) continue;
    for (const ParticleSystem::Spark& s : ps->sparks()) out.push_back(s);
  }
  return out;
}
}  // namespace

ViewSetup viewOf(const Scene& scene, float aspect) { return viewThrough(scene.findComponents<Camera>(false), aspect); }

SceneRenderer::SceneRenderer()
    : shapeProgram_(kShapeVertex, litFragment()),
      unshadowedProgram_(kShapeVertex, unshadowedFragment()),
      depthProgram_(depthOnly(kShapeVertex), kDepthFragment),
      sparkProgram_(kSparkVertex, kSparkFragment),
      lineProgram_(kLineVertex, kLineFragment) {
  glGenBuffers(1, &instanceVbo_);
  meshes_[0] = makeMesh(unitBox());
  meshes_[1] = makeMesh(unitSphere(14, 9));
  meshes_[2] = makeMesh(unitCapsule(14, 4));
  meshes_[3] = makeMesh(unitSphere(8, 5));
  meshes_[4] = makeMesh(unitCapsule(8, 2));
  edges_ = makeMesh(unitBoxEdges());
  const MeshData grid = unitBox(kGridCells);
  gridIndices_ = grid.indices;
  grid_ = makeMesh(grid);

  glGenVertexArrays(1, &sparkVao_);
  glBindVertexArray(sparkVao_);
  glGenBuffers(1, &sparkQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, sparkQuad_);
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  setAttributes(2 * sizeof(float), {{0, 2, GL_FLOAT, 0}});
  glGenBuffers(1, &sparkVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, sparkVbo_);
  setAttributes(8 * sizeof(float), {{1, 4, GL_FLOAT, 0}, {2, 4, GL_FLOAT, 4 * sizeof(float)}}, 0, 1);
  glBindVertexArray(0);

  shadowMaps_[0] = makeShadowMap(shadowSize_);
}

SceneRenderer::ShadowMap SceneRenderer::makeShadowMap(int size) {
  ShadowMap m;
  m.size = size;
  glGenTextures(1, &m.tex);
  glBindTexture(GL_TEXTURE_2D, m.tex);
  // 24-bit depth read as unsigned ints: the one depth format both desktop GL and WebGL2 take.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glGenFramebuffers(1, &m.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.tex, 0);
  const GLenum noColour = GL_NONE;
  glDrawBuffers(1, &noColour);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  return m;
}

SceneRenderer::~SceneRenderer() {
  for (Mesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &meshes_[4], &edges_, &grid_}) release(*m);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &sparkVao_);
  glDeleteBuffers(1, &sparkQuad_);
  glDeleteBuffers(1, &sparkVbo_);
  for (const ShadowMap& m : shadowMaps_) {
    glDeleteFramebuffers(1, &m.fbo);
    glDeleteTextures(1, &m.tex);
  }
}

SceneRenderer::Mesh SceneRenderer::makeMesh(const MeshData& data) {
  Mesh m = uploadMesh(data.vertices.data(), data.vertices.size(), sizeof(MeshVertex),
                      {{0, 3, GL_FLOAT, offsetof(MeshVertex, position)},
                       {1, 3, GL_FLOAT, offsetof(MeshVertex, normal)},
                       {2, 1, GL_FLOAT, offsetof(MeshVertex, half)}},
                      data.indices);
  glBindVertexArray(0);
  return m;
}
// Points the mesh's per-instance attributes at `first` in the shared instance buffer (neither GL
// 3.3 nor ES 3.0 has a base instance, so the offset goes into the pointers).
void SceneRenderer::bindInstances(const Mesh& mesh, std::size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const std::size_t frame = offsetof(Instance, frame);
  setAttributes(sizeof(Instance),
                {{3, 4, GL_FLOAT, frame}, {4, 4, GL_FLOAT, frame + sizeof(Vec4)}, {5, 4, GL_FLOAT, frame + 2 * sizeof(Vec4)},
                 {6, 4, GL_FLOAT, frame + 3 * sizeof(Vec4)}, {7, 4, GL_FLOAT, offsetof(Instance, size)},
                 {8, 4, GL_FLOAT, offsetof(Instance, color)}},
                first * sizeof(Instance), 1);
}

Bounds SceneRenderer::Instance::bounds(int slot) const {
  const Vec3 s(size);
  const int kind = kSlotKind[slot];
  const Vec3 half = kind == 0 ? s * 0.5f : kind == 1 ? Vec3(s.x * 0.5f) : Vec3(s.x, std::max(s.x, s.y), s.x) * 0.5f;
  return boundsOf(frame, half);
}

// The casters near the eye (the ring and the fighters, not the far crowd) bound the map, and each
// of them sweeps where its shadow can fall.
bool SceneRenderer::casterBounds(Vec3& lo, Vec3& hi, ShadowReach& reach) const {
  lo = Vec3(std::numeric_limits<float>::max());
  hi = Vec3(-std::numeric_limits<float>::max());
  bool any = false;
  for (int k = 0; k < kSlots; ++k)
    for (const Instance& in : casters_[k]) {
      const Vec3 p(in.frame[3]);
      if (glm::distance(p, view_.eye) > 40.0f) continue;
      const float r = std::max({in.size.x, in.size.y, in.size.z}) * 0.5f;
      lo = glm::min(lo, p - Vec3(r));
      hi = glm::max(hi, p + Vec3(r));
      reach.addCaster(in.bounds(k));
      any = true;
    }
  return skinned_.casterBounds(lo, hi, reach) || any;
}

glm::mat4 SceneRenderer::fitShadow(const Vec3& lightDir, const Vec3& lo, const Vec3& hi) const {
  Vec3 center = (lo + hi) * 0.5f;
  float radius = std::min(glm::length(hi - lo) * 0.5f + 0.5f, 28.0f);
  const Vec3 up = std::fabs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // The map moves in whole texels and grows in half-metre steps, so shadows keep still while the
  // fighters move the bounds around.
  radius = std::ceil(radius * 2.0f) * 0.5f;
  const glm::mat4 axes = glm::lookAt(Vec3(0.0f), lightDir, up);
  const float texel = 2.0f * radius / static_cast<float>(shadow_->size);
  Vec3 c = Vec3(axes * Vec4(center, 1.0f));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  center = Vec3(glm::inverse(axes) * Vec4(c, 1.0f));
  const glm::mat4 v = glm::lookAt(center - lightDir * radius * 2.0f, center, up);
  return glm::ortho(-radius, radius, -radius, radius, 0.05f, radius * 4.0f) * v;
}

// One frame, in order: the camera, the shapes it may see, the lights, the shadow map, the lit
// shapes (opaque, then see-through), the sparks, the debug outlines.
void SceneRenderer::render(const Scene& scene, int width, int height, bool triggerWireframes,
                           const ReplayOverride* replay) {
  stats_ = SceneStats{};
  // A view at most half the main map's size across (the replay's inset) reads a map of half the
  // size, made when first needed: it still has as many texels across as the view has pixels or
  // more, and the shadow pass drawn for it beside the window's costs a quarter as much.
  const bool small = std::max(width, height) * 2 <= shadowSize_;
  if (small && shadowMaps_[1].size == 0) shadowMaps_[1] = makeShadowMap(shadowSize_ / 2);
  shadow_ = &shadowMaps_[small ? 1 : 0];
  walkScene(scene, replay);
  if (!beginView(width, height)) return;
  gatherShapes();
  findCover(width, height);
  const FrameLights lights = lightsOf();
  const ShapeBatches batches = uploadShapes(lights.reach);
  drawLitShapes(batches, lights, false);
  if (lights.sunCasts) drawShadowMap(batches.casters, lights.viewProj, width, height);
  drawLitShapes(batches, lights, true);
  drawSparks(replay);
  if (triggerWireframes) drawWireframes(scene);
  endFrame();
}

bool SceneRenderer::beginView(int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  view_ = viewThrough(parts_.cameras, aspect);
  stats_.camera = view_.found;
  glViewport(0, 0, width, height);
  glClearColor(view_.background.r, view_.background.g, view_.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!view_.found) return false;
  cullViewProj_ = view_.projection * view_.view;
  // The point the camera looks at: where its forward ray meets the ground, at most 12 m ahead.
  const Vec3 fwd = -Vec3(view_.view[0][2], view_.view[1][2], view_.view[2][2]);
  const float t = fwd.y < -0.05f ? std::min(view_.eye.y / -fwd.y, 12.0f) : 12.0f;
  focus_ = view_.eye + fwd * t;
  return true;
}

// One walk over the active objects a frame finds what the view needs: the shapes and characters
// to draw (not those of objects about to be destroyed, nor a replay's hidden ones) and the
// cameras, lights and particle systems; then a replay's posed copies, whose own active flags are
// followed as they read as hidden to the engine.
void SceneRenderer::walkScene(const Scene& scene, const ReplayOverride* replay) {
  parts_.shapes.clear();
  parts_.skinned.clear();
  parts_.cameras.clear();
  parts_.lights.clear();
  parts_.particles.clear();
  walk(scene.root(), Walk::Live, replay);
  if (replay)
    for (const GameObject* g : replay->ghosts) walk(*g, Walk::Ghost, nullptr);
}

void SceneRenderer::walk(const GameObject& o, Walk how, const ReplayOverride* replay) {
  const bool drawn = how != Walk::Hidden && !o.destroyRequested() && !(replay && replay->hidden.count(&o));
  if (how == Walk::Ghost && !drawn) return;
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    const Component* p = c.get();
    if (const auto* s = dynamic_cast<const Shape*>(p)) {
      if (drawn) parts_.shapes.push_back(s);
    } else if (const auto* m = dynamic_cast<const SkinnedMesh*>(p)) {
      if (drawn) parts_.skinned.push_back(m);
    } else if (how == Walk::Ghost) {
    } else if (const auto* l = dynamic_cast<const Light*>(p)) {
      parts_.lights.push_back(l);
    } else if (const auto* cam = dynamic_cast<const Camera*>(p)) {
      parts_.cameras.push_back(cam);
    } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(p)) {
      parts_.particles.push_back(ps);
    }
  }
  const Walk below = how == Walk::Ghost ? Walk::Ghost : drawn ? Walk::Live : Walk::Hidden;
  for (const auto& ch : o.children())
    if (how == Walk::Ghost ? ch->activeSelf() : ch->activeInHierarchy()) walk(*ch, below, replay);
}

// The shapes to draw, by mesh and by whether they are see-through; the far and the unseen left out.
void SceneRenderer::gatherShapes() {
  skinned_.begin();
  for (int k = 0; k < kSlots; ++k) {
    opaque_[k].clear();
    unshadowed_[k].clear();
    patterned_[k].clear();
    transparent_[k].clear();
    casters_[k].clear();
  }
  for (const Shape* s : parts_.shapes) addShape(*s);
  for (const SkinnedMesh* m : parts_.skinned) skinned_.add(*m, cullViewProj_, focus_);
}

// Sorts each list for drawing, parts the opaque shapes by whether a shadow can reach them, and
// puts them all in the one instance buffer.
SceneRenderer::ShapeBatches SceneRenderer::uploadShapes(const ShadowReach& reach) {
  ShapeBatches b{{opaque_, {}}, {unshadowed_, {}}, {patterned_, {}}, {transparent_, {}}, {casters_, {}}};
  auto byDistance = [&](bool nearFirst) {
    return [this, nearFirst](const Instance& x, const Instance& y) {
      const float dx = glm::distance(Vec3(x.frame[3]), view_.eye), dy = glm::distance(Vec3(y.frame[3]), view_.eye);
      return nearFirst ? dx < dy : dx > dy;
    };
  };
  upload_.clear();
  auto append = [&](Batch& batch, int k) {
    batch.first[k] = upload_.size();
    upload_.insert(upload_.end(), batch.lists[k].begin(), batch.lists[k].end());
  };
  for (int k = 0; k < kSlots; ++k) {
    // Near to far, so the depth test spares the pixels of what is hidden behind.
    std::sort(opaque_[k].begin(), opaque_[k].end(), byDistance(true));
    const auto shadowed = std::stable_partition(opaque_[k].begin(), opaque_[k].end(),
                                                [&](const Instance& in) { return reach.reaches(in.bounds(k)); });
    unshadowed_[k].assign(shadowed, opaque_[k].end());
    opaque_[k].erase(shadowed, opaque_[k].end());
    // What lies under the canvas goes last in its list, to be drawn around the canvas's cover.
    for (auto [list, batch] : {std::pair{&opaque_[k], &b.opaque}, std::pair{&unshadowed_[k], &b.unshadowed}}) {
      const auto under = std::stable_partition(list->begin(), list->end(), [&](const Instance& in) { return !belowCover(in, k); });
      batch->below[k] = static_cast<std::size_t>(list->end() - under);
    }
    append(b.opaque, k);
    append(b.unshadowed, k);
    append(b.patterned, k);
  }
  for (int k = 0; k < kSlots; ++k) {
    // See-through shapes far to near, so nearer glass covers farther.
    std::sort(transparent_[k].begin(), transparent_[k].end(), byDistance(false));
    append(b.transparent, k);
  }
  stats_.shapes = static_cast<int>(upload_.size());
  skinned_.upload(reach);
  stats_.skinned = skinned_.instances();
  for (int k = 0; k < kSlots; ++k) append(b.casters, k);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
               GL_STREAM_DRAW);
  return b;
}

// The first directional light is the sun (and casts the shadows); a scene without one gets a soft
// key light from above and in front, so nothing is ever drawn black. The four point lights
// nearest the eye add to it.
SceneRenderer::FrameLights SceneRenderer::lightsOf() {
  FrameLights out;
  out.sunDir = glm::normalize(Vec3(-0.35f, -1.0f, 0.45f));
  out.sunColor = Vec3(0.85f);
  for (const auto& list : casters_) out.sunCasts = out.sunCasts || !list.empty();
  out.sunCasts = out.sunCasts || !skinned_.empty();
  const Light* sun = nullptr;
  for (const Light* l : parts_.lights) {
    ++stats_.lights;
    if (l->kind == "point" || l->kind == "spot") out.points.push_back(l);
    else if (!sun || (l->castShadows && !sun->castShadows)) sun = l;
  }
  if (sun) {
    out.sunDir = glm::normalize(sun->transform().forward());
    out.sunColor = Vec3(sun->color) * sun->intensity;
  }
  std::sort(out.points.begin(), out.points.end(), [&](const Light* a, const Light* b) {
    return glm::distance(a->transform().position(), view_.eye) < glm::distance(b->transform().position(), view_.eye);
  });
  if (out.points.size() > 4) out.points.resize(4);
  out.reach = ShadowReach(out.sunDir);
  Vec3 lo, hi;
  if (casterBounds(lo, hi, out.reach)) out.viewProj = fitShadow(out.sunDir, lo, hi);
  return out;
}

bool SceneRenderer::Batch::empty() const {
  return std::all_of(lists, lists + kSlots, [](const std::vector<Instance>& l) { return l.empty(); });
}

// One instanced draw per mesh slot. Round shapes (fighters, crowd) come before boxes (floors,
// ring), so floors lose what is covered.
void SceneRenderer::drawBatch(const GlProgram& program, const Batch& batch) {
  for (int k : {1, 2, 3, 4, 0}) {
    const std::size_t all = batch.lists[k].size(), below = batch.below[k], above = all - below;
    if (above > 0) drawSlot(program, meshes_[k], k, batch.first[k], above, meshes_[k].count, 0);
    if (below > 0)
      aroundCover([&] { drawSlot(program, meshes_[k], k, batch.first[k] + above, below, meshes_[k].count, 0); });
  }
}

// The canvas (the largest level patterned box, seen from above) covers a patch of the screen
// whatever stands on it; the apron and the floor below it would only fail the depth test there.
void SceneRenderer::findCover(int width, int height) {
  cover_ = Cover{};
  viewWidth_ = width;
  viewHeight_ = height;
  const Instance* canvas = nullptr;
  float best = 0.0f;
  for (const Instance& in : patterned_[0]) {
    if (std::fabs(glm::normalize(Vec3(in.frame[1])).y) < 0.999f) continue;
    const float area = glm::length(Vec3(in.frame[0]) * in.size.x) * glm::length(Vec3(in.frame[2]) * in.size.z);
    if (area > best) {
      best = area;
      canvas = &in;
    }
  }
  if (!canvas) return;
  const Vec3 h(canvas->size * 0.5f);
  // The top face, whichever way up the box was placed.
  const float up = canvas->frame[1].y > 0.0f ? 1.0f : -1.0f;
  std::array<Vec3, 4> corners;
  const Vec2 at[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (std::size_t i = 0; i < 4; ++i)
    corners[i] = Vec3(canvas->frame * Vec4(at[i].x * h.x, up * h.y, at[i].y * h.z, 1.0f));
  cover_.top = corners[0].y;
  if (view_.eye.y <= cover_.top + 0.01f) return;
  cover_.pixels = coveredPixels(cullViewProj_, corners, width, height);
}

bool SceneRenderer::belowCover(const Instance& in, int slot) const {
  return !cover_.pixels.empty() && in.bounds(slot).hi.y < cover_.top - 0.001f;
}

template <class Draw>
void SceneRenderer::aroundCover(Draw draw) {
  const PixelRect& c = cover_.pixels;
  const int w = viewWidth_, h = viewHeight_;
  const PixelRect bands[] = {{0, 0, w, c.y0}, {0, c.y1, w, h}, {0, c.y0, c.x0, c.y1}, {c.x1, c.y0, w, c.y1}};
  glEnable(GL_SCISSOR_TEST);
  for (const PixelRect& b : bands)
    if (!b.empty()) {
      glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
      draw();
    }
  glDisable(GL_SCISSOR_TEST);
}

// `instances` instances from `first` of the slot's kind drawn from `mesh`, `count` of its indices
// from `firstIndex`, with the bound program.
void SceneRenderer::drawSlot(const GlProgram& program, const Mesh& mesh, int slot, std::size_t first,
                             std::size_t instances, GLsizei count, std::size_t firstIndex) {
  glUniform1i(program.uniform("uKind"), kSlotKind[slot]);
  bindInstances(mesh, first);
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                          reinterpret_cast<void*>(firstIndex * sizeof(std::uint16_t)), static_cast<GLsizei>(instances));
  ++stats_.drawCalls;
}

// The casters' depth as the sun sees them, into the shadow map; the bound framebuffer and the
// view's viewport are put back after.
void SceneRenderer::drawShadowMap(const Batch& casters, const glm::mat4& lightViewProj, int width, int height) {
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_->fbo);
  glViewport(0, 0, shadow_->size, shadow_->size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  depthProgram_.use();
  glUniformMatrix4fv(depthProgram_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniformMatrix4fv(depthProgram_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  drawBatch(depthProgram_, casters);
  drawSkinned(SkinnedRenderer::Part::Casters, nullptr, lightViewProj);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
}

// The view, the lights, the shadow map and the fog of a lit program (any program that declares
// the shape shader's lighting uniforms).
void SceneRenderer::applyLighting(const GlProgram& p, const FrameLights& lights) {
  const glm::mat4 viewProj = view_.projection * view_.view;
  glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lights.viewProj));
  glUniform3fv(p.uniform("uSunDir"), 1, glm::value_ptr(lights.sunDir));
  glUniform3fv(p.uniform("uSunColor"), 1, glm::value_ptr(lights.sunColor));
  const Vec3 sky = Vec3(0.36f, 0.38f, 0.44f), ground = Vec3(0.16f, 0.14f, 0.13f);
  glUniform3fv(p.uniform("uSky"), 1, glm::value_ptr(sky));
  glUniform3fv(p.uniform("uGround"), 1, glm::value_ptr(ground));
  glUniform1i(p.uniform("uPointCount"), static_cast<GLint>(lights.points.size()));
  for (std::size_t i = 0; i < lights.points.size(); ++i) {
    const Light& l = *lights.points[i];
    const Vec4 pos(l.transform().position(), std::max(l.range, 0.01f));
    const Vec3 col = Vec3(l.color) * l.intensity;
    const std::string idx = "[" + std::to_string(i) + "]";
    glUniform4fv(p.uniform(("uPointPos" + idx).c_str()), 1, glm::value_ptr(pos));
    glUniform3fv(p.uniform(("uPointColor" + idx).c_str()), 1, glm::value_ptr(col));
    const float cone = l.kind == "spot" ? std::cos(glm::radians(std::clamp(l.angle, 1.0f, 179.0f) * 0.5f)) : -2.0f;
    const Vec4 dir(glm::normalize(l.transform().forward()), cone);
    glUniform4fv(p.uniform(("uPointDir" + idx).c_str()), 1, glm::value_ptr(dir));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow_->tex);
  glUniform1i(p.uniform("uShadow"), 0);
  glUniform1i(p.uniform("uHasShadow"), lights.sunCasts ? 1 : 0);
  glUniform1f(p.uniform("uShadowTexel"), 1.0f / static_cast<float>(shadow_->size));
  glUniform3fv(p.uniform("uEye"), 1, glm::value_ptr(view_.eye));
  glUniform4f(p.uniform("uFog"), view_.background.r, view_.background.g, view_.background.b, 0.006f);
}

// The software renderer starts on a frame's triangles only when they are flushed, and the first
// draw that reads the shadow map waits until every triangle flushed before it is drawn, the map's
// among them. So the lit view comes in two parts around the shadow map. First what never reads
// the map: the canvas's cells no shadow reaches (few triangles, many pixels: flushed at once, so
// the rasteriser starts on them while the main thread sends the rest), the crowd, the far shapes;
// they are drawn while the main thread sends the shadow map. Then what a shadow can reach,
// flushed in parts for the same reason: the fighters (mesh by mesh), then the canvas's shadowed
// cells and the shapes near the ring. Within each part nearest and largest-in-view first, so the depth test
// spares the pixels of what lies behind (the software renderer shades only what passes it);
// see-through shapes last.
void SceneRenderer::drawLitShapes(const ShapeBatches& batches, const FrameLights& lights, bool shadowedPart) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  auto shapes = [&](const GlProgram& program, const Batch& batch) {
    if (batch.empty()) return;
    program.use();
    applyLighting(program, lights);
    drawBatch(program, batch);
  };
  if (!shadowedPart) {
    splitCells(batches.patterned.lists[0], lights.reach);
    drawPatterned(batches.patterned, lights, false);
    glFlush();
    drawSkinned(SkinnedRenderer::Part::Unshadowed, &lights, glm::mat4(1.0f));
    shapes(unshadowedProgram_, batches.unshadowed);
    glFlush();
    return;
  }
  drawSkinned(SkinnedRenderer::Part::Shadowed, &lights, glm::mat4(1.0f));  // flushed mesh by mesh
  drawPatterned(batches.patterned, lights, true);
  shapes(shapeProgram_, batches.opaque);
  glFlush();
  if (batches.transparent.empty()) return;
  shapeProgram_.use();
  applyLighting(shapeProgram_, lights);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawBatch(shapeProgram_, batches.transparent);
}

// Patterned surfaces (the canvas): a level box is drawn in two parts, the cells a caster's shadow
// can fall on with programs that read the shadow map (four looks a pixel, for a soft edge: the
// dearest thing the software renderer draws) and the rest with ones that do not; within each
// part, the cells go by the parts of the pattern that reach them (the weave alone, the emblem,
// the border), each with a program built for those. The box's sides and the round patterned
// shapes are drawn with the whole pattern, in the shadowed part.
void SceneRenderer::drawPatterned(const Batch& batch, const FrameLights& lights, bool shadowedPart) {
  if (batch.empty()) return;
  auto use = [&](int parts) -> const GlProgram& {
    const GlProgram& p = patternProgram(shadowedPart, parts);
    p.use();
    applyLighting(p, lights);
    return p;
  };
  if (shadowedPart) {
    const GlProgram& p = use(kCanvasWhole);
    for (int k = 1; k < kSlots; ++k)
      if (!batch.lists[k].empty()) drawSlot(p, meshes_[k], k, batch.first[k], batch.lists[k].size(), meshes_[k].count, 0);
    for (std::size_t n = 0; n < cellSplits_.size(); ++n)
      if (const CellSplit& c = cellSplits_[n]; c.sides > 0)
        drawSlot(p, grid_, 0, batch.first[0] + n, 1, static_cast<GLsizei>(c.sides), c.first);
  }
  const int part = shadowedPart ? 1 : 0;
  for (int parts = 0; parts <= kCanvasWhole; ++parts) {
    const GlProgram* p = nullptr;
    for (std::size_t n = 0; n < cellSplits_.size(); ++n) {
      const CellSplit& c = cellSplits_[n];
      if (c.runs[part][parts] == 0) continue;
      if (!p) p = &use(parts);
      drawSlot(*p, grid_, 0, batch.first[0] + n, 1, static_cast<GLsizei>(c.runs[part][parts]), c.runStart(part, parts));
    }
  }
}

const GlProgram& SceneRenderer::patternProgram(bool shadowed, int parts) {
  std::unique_ptr<GlProgram>& p = patternPrograms_[shadowed ? 1 : 0][parts];
  if (!p) p = std::make_unique<GlProgram>(kShapeVertex, patternFragment(shadowed, parts));
  return *p;
}

std::size_t SceneRenderer::CellSplit::runStart(int part, int parts) const {
  std::size_t at = first + sides;
  for (int q = 1; q >= 0; --q)
    for (int k = 0; k <= kCanvasWhole; ++k) {
      if (q == part && k == parts) return at;
      at += runs[q][k];
    }
  return at;
}

// Puts every patterned box's gridded indices in the grid's element buffer, one run a box: its
// sides, then the top's cells a shadow can reach (under a caster's footprint), then the rest,
// each by the parts of the pattern that reach them.
void SceneRenderer::splitCells(const std::vector<Instance>& boxes, const ShadowReach& reach) {
  cellIndices_.clear();
  cellSplits_.clear();
  for (const Instance& in : boxes) cellSplits_.push_back(splitCells(in, reach));
  if (cellIndices_.empty()) return;
  glBindVertexArray(grid_.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, grid_.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cellIndices_.size() * sizeof(std::uint16_t)),
               cellIndices_.data(), GL_STREAM_DRAW);
  glBindVertexArray(0);
}

SceneRenderer::CellSplit SceneRenderer::splitCells(const Instance& in, const ShadowReach& reach) {
  const int n = kGridCells;
  const Vec3 size(in.size);
  // The unit box's own space: the vertex shader scales it by the size, then places it.
  const glm::mat4 toUnit = glm::inverse(in.frame * glm::scale(glm::mat4(1.0f), glm::max(size, Vec3(1e-4f))));
  const bool level = std::fabs(glm::normalize(Vec3(in.frame[1])).y) > 0.999f;
  std::vector<char> shadowed(static_cast<std::size_t>(n * n), level ? 0 : 1);
  const float top = Vec3(in.frame * Vec4(0.0f, 0.5f * size.y, 0.0f, 1.0f)).y;
  // The footprints grow by a little more than the soft edge's reach and the look's offset.
  constexpr float kMargin = 0.15f;
  for (const Bounds& f : level ? reach.onPlane(top) : std::vector<Bounds>{}) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3 corner : {Vec3(f.lo.x - kMargin, top, f.lo.z - kMargin), Vec3(f.hi.x + kMargin, top, f.lo.z - kMargin),
                              Vec3(f.lo.x - kMargin, top, f.hi.z + kMargin), Vec3(f.hi.x + kMargin, top, f.hi.z + kMargin)}) {
      const Vec3 u(toUnit * Vec4(corner, 1.0f));
      lo = glm::min(lo, u);
      hi = glm::max(hi, u);
    }
    auto cell = [](float u) { return std::clamp(static_cast<int>(std::floor((u + 0.5f) * static_cast<float>(n))), 0, n - 1); };
    if (hi.x < -0.5f || lo.x > 0.5f || hi.z < -0.5f || lo.z > 0.5f) continue;
    for (int x = cell(lo.x); x <= cell(hi.x); ++x)
      for (int z = cell(lo.z); z <= cell(hi.z); ++z) shadowed[static_cast<std::size_t>(x * n + z)] = 1;
  }
  // The parts of the pattern each cell needs, from the ground its top covers.
  auto partsOf = [&](int x, int z) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const int cx : {x, x + 1})
      for (const int cz : {z, z + 1}) {
        const Vec3 unit(static_cast<float>(cx) / n - 0.5f, 0.5f, static_cast<float>(cz) / n - 0.5f);
        const Vec3 w(in.frame * Vec4(unit * size, 1.0f));
        lo = glm::min(lo, Vec2(w.x, w.z));
        hi = glm::max(hi, Vec2(w.x, w.z));
      }
    return canvasParts(lo, hi);
  };
  CellSplit out;
  out.first = cellIndices_.size();
  const std::size_t topFirst = unitBoxTopCell(n, 0, 0), topEnd = unitBoxTopCell(n, n - 1, n - 1) + 6;
  cellIndices_.insert(cellIndices_.end(), gridIndices_.begin(), gridIndices_.begin() + static_cast<std::ptrdiff_t>(topFirst));
  cellIndices_.insert(cellIndices_.end(), gridIndices_.begin() + static_cast<std::ptrdiff_t>(topEnd), gridIndices_.end());
  out.sides = cellIndices_.size() - out.first;
  std::vector<int> parts(static_cast<std::size_t>(n * n));
  for (int x = 0; x < n; ++x)
    for (int z = 0; z < n; ++z) parts[static_cast<std::size_t>(x * n + z)] = partsOf(x, z);
  for (int pass = 1; pass >= 0; --pass)
    for (int want = 0; want <= kCanvasWhole; ++want)
      for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
          const auto i = static_cast<std::size_t>(x * n + z);
          if (shadowed[i] != pass || parts[i] != want) continue;
          const auto at = gridIndices_.begin() + static_cast<std::ptrdiff_t>(unitBoxTopCell(n, x, z));
          cellIndices_.insert(cellIndices_.end(), at, at + 6);
          out.runs[pass][want] += 6;
        }
  return out;
}

// A part of the skinned characters, lit by these lights, or into the shadow map (no lights: the
// casters, as the sun sees them).
void SceneRenderer::drawSkinned(SkinnedRenderer::Part part, const FrameLights* lights, const glm::mat4& lightViewProj) {
  if (!skinned_.has(part)) return;
  const GlProgram& program = skinned_.program(part);
  program.use();
  if (lights) {
    applyLighting(program, *lights);
  } else {
    glUniformMatrix4fv(program.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  }
  stats_.drawCalls += skinned_.draw(part);
}

// Leaves the state the UI pass expects.
void SceneRenderer::endFrame() {
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

void SceneRenderer::addShape(const Shape& s) {
  if (!s.visible || s.color.a <= 0.0f) return;
  const glm::mat4 frame = s.localToWorld();
  const Vec3 centre(frame[3]);
  const Vec3 scale(glm::length(Vec3(frame[0])), glm::length(Vec3(frame[1])), glm::length(Vec3(frame[2])));
  const float radius = 0.5f * glm::length(s.size * scale) + 0.01f;
  // Outside the view (with a margin for shadows cast into it): not drawn at all.
  const Vec4 clip = cullViewProj_ * Vec4(centre, 1.0f);
  const float margin = radius * 2.0f + 1.0f;
  if (clip.w < -margin || clip.x > clip.w + margin * 2.0f || clip.x < -clip.w - margin * 2.0f ||
      clip.y > clip.w + margin * 2.0f || clip.y < -clip.w - margin * 2.0f)
    return;
  int slot = kindOf(s.shape);
  // Round shapes that cover few pixels take the coarse mesh.
  if (slot != 0 && clip.w > 0.0f && radius / clip.w < 0.035f) slot += 2;
  const Instance in{frame, Vec4(s.size, static_cast<float>(shapePattern(s.pattern))), s.color};
  (s.color.a < 0.999f ? transparent_[slot] : in.size.w > 0.0f ? patterned_[slot] : opaque_[slot]).push_back(in);
  // Floors, aprons and walls receive shadows but cast none worth their cost in fill.
  const Vec3 extent = s.size * scale;
  // Only what stands near where the camera looks casts: the fighters, the ring's posts and ropes.
  if (s.color.a >= 0.999f && std::max({extent.x, extent.y, extent.z}) < 6.0f &&
      glm::distance(centre, focus_) < 10.0f)
    casters_[slot].push_back(in);
}

std::vector<ParticleSystem::Spark> visibleSparks(const Scene& scene, double timeScale) {
  return sparksOf(scene.findComponents<ParticleSystem>(false), timeScale);
}

void SceneRenderer::drawSparks(const ReplayOverride* replay) {
  std::vector<float> data;
  const Engine* engine = Engine::currentOrNull();
  const bool recorded = replay && replay->ownSparks;
  for (const ParticleSystem::Spark& s :
       recorded ? replay->sparks : sparksOf(parts_.particles, engine ? engine->time().timeScale : 1.0))
    data.insert(data.end(), {s.position.x, s.position.y, s.position.z, std::max(s.size, 0.005f), s.color.r, s.color.g,
                             s.color.b, s.color.a});
  if (data.empty()) return;
  stats_.sparks = static_cast<int>(data.size() / 8);
  glBindBuffer(GL_ARRAY_BUFFER, sparkVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);  // sparks glow: light adds up
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sparkProgram_.use();
  glUniformMatrix4fv(sparkProgram_.uniform("uView"), 1, GL_FALSE, glm::value_ptr(view_.view));
  glUniformMatrix4fv(sparkProgram_.uniform("uProj"), 1, GL_FALSE, glm::value_ptr(view_.projection));
  glBindVertexArray(sparkVao_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, stats_.sparks);
  ++stats_.drawCalls;
}

void SceneRenderer::drawWireframes(const Scene& scene) {
  std::vector<Instance> boxes;
  for (const Collider* c : scene.findComponents<Collider>(false)) {
    if (!c->isTrigger) continue;
    const Transform& t = c->transform();
    Vec3 size = c->size;
    if (c->shape == "sphere") size = Vec3(c->radius * 2.0f);
    else if (c->shape == "capsule") {
      size = Vec3(c->radius * 2.0f);
      size[std::clamp(c->direction, 0, 2)] = std::max(c->height, c->radius * 2.0f);
    }
    const Color col = c->enabled() ? Color(0.2f, 1.0f, 0.4f, 1.0f) : Color(0.6f, 0.6f, 0.6f, 0.6f);
    boxes.push_back(Instance{glm::translate(t.localToWorld(), c->center), Vec4(size, 0.0f), col});
  }
  if (boxes.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxes.size() * sizeof(Instance)), boxes.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  lineProgram_.use();
  const glm::mat4 vp = view_.projection * view_.view;
  glUniformMatrix4fv(lineProgram_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  bindInstances(edges_, 0);
  glDrawElementsInstanced(GL_LINES, edges_.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(boxes.size()));
  ++stats_.drawCalls;
  glEnable(GL_DEPTH_TEST);
}

}  // namespace kb
