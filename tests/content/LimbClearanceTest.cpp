// Arms and legs never pass through the body: every clip a fighter's controllers play, sampled
// finely, keeps the limbs' centre lines out of the torso and head as each fighter build's skinned
// mesh shapes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/Pose.h"
#include "platform/anim/RigPrefab.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/SkinMesh.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

constexpr float kStep = 1.0f / 120.0f;  // seconds between samples of a clip
// How far a limb's centre line may sink into a body volume: the limbs' own flesh is thicker than
// this, so skin may press on skin (a guard against the chest) but no bone goes through.
constexpr float kTolerance = 0.04f;

// A body part as the mesh shapes it, in the bone's own space: a stack of slabs along the bone, each
// the ellipse around the slab's vertices (the torso and head are modelled as rings of ellipses).
// Only vertices carried by body bones alone count: a shoulder's or a hip's skin, which the limb
// shares, belongs to the limb.
struct Volume {
  static constexpr int kSlabs = 8;
  std::string bone;
  float bottom = 1e9f, top = -1e9f;
  struct Slab {
    Vec2 min{1e9f}, max{-1e9f};  // x and z
  } slabs[kSlabs];
  int slabOf(float y) const {
    if (!(top - bottom > 1e-4f)) return 0;  // one ring of vertices: a single slab
    return static_cast<int>(std::clamp((y - bottom) / (top - bottom) * kSlabs, 0.0f, kSlabs - 1.0f));
  }
  // How deep `p` is inside (> 0), or how far outside (< 0), roughly.
  float depth(const Vec3& p) const {
    const Slab& s = slabs[slabOf(p.y)];
    const Vec2 centre = 0.5f * (s.min + s.max), radii = glm::max(0.5f * (s.max - s.min), Vec2(1e-3f));
    const Vec2 d = (Vec2(p.x, p.z) - centre) / radii;
    const float across = (1.0f - glm::length(d)) * std::min(radii.x, radii.y);
    return std::min({across, p.y - bottom, top - p.y});
  }
};

std::vector<Volume> bodyVolumes(const SkinMesh& mesh, const std::vector<std::string>& bones) {
  std::vector<Volume> out;
  for (const auto& name : bones) {
    const int b = mesh.boneIndex(name);
    if (b < 0) continue;
    std::vector<Vec3> points;
    for (const SkinVertex& vx : mesh.vertices) {
      const auto most = std::max_element(vx.weights, vx.weights + 4) - vx.weights;
      if (vx.joints[most] != b) continue;
      bool bodyOnly = true;
      for (int k = 0; k < 4; ++k)
        if (vx.weights[k] > 0 &&
            std::find(bones.begin(), bones.end(), mesh.bones[vx.joints[k]]) == bones.end()) bodyOnly = false;
      if (bodyOnly) points.push_back(Vec3(mesh.inverseBind[b] * Vec4(vx.position[0], vx.position[1], vx.position[2], 1.0f)));
    }
    if (points.empty()) continue;
    Volume v;
    v.bone = name;
    for (const Vec3& p : points) v.bottom = std::min(v.bottom, p.y), v.top = std::max(v.top, p.y);
    for (const Vec3& p : points) {
      Volume::Slab& s = v.slabs[v.slabOf(p.y)];
      s.min = glm::min(s.min, Vec2(p.x, p.z));
      s.max = glm::max(s.max, Vec2(p.x, p.z));
    }
    // A slab no vertex fell in takes its neighbour's ellipse.
    for (int i = 1; i < Volume::kSlabs; ++i)
      if (v.slabs[i].min.x > v.slabs[i].max.x) v.slabs[i] = v.slabs[i - 1];
    for (int i = Volume::kSlabs - 2; i >= 0; --i)
      if (v.slabs[i].min.x > v.slabs[i].max.x) v.slabs[i] = v.slabs[i + 1];
    out.push_back(v);
  }
  return out;
}

// A stretch of a limb's centre line, in its bone's space, and the body parts it must stay out of.
struct Segment {
  std::string bone;
  Vec3 from, to;
  std::vector<std::string> clearOf;
};

// From the joint to the next bone (or, for a hand or foot, to the middle of its shape). Upper arms
// and thighs start a third of the way down: their roots sit inside the shoulder and the hip.
std::vector<Segment> limbSegments(const Rig& rig) {
  const std::vector<std::string> aboveHips = {"spine", "chest", "neck", "head"};
  std::vector<std::string> whole = aboveHips;
  whole.push_back("pelvis");
  std::vector<Segment> out;
  for (const char* side : {"l", "r"}) {
    const std::string s = side;
    const struct {
      std::string bone, next;
      float start;
      std::vector<std::string> clearOf;
    } parts[] = {{s + "UpperArm", s + "Forearm", 0.33f, whole}, {s + "Forearm", s + "Fist", 0.0f, whole},
                 {s + "Fist", "", 0.0f, whole},                 {s + "Thigh", s + "Shin", 0.33f, aboveHips},
                 {s + "Shin", s + "Foot", 0.0f, whole},         {s + "Foot", "", 0.0f, whole}};
    for (const auto& p : parts) {
      const int b = rig.indexOf(p.bone);
      if (b < 0) continue;
      Vec3 end{0.0f};
      if (!p.next.empty() && rig.indexOf(p.next) >= 0) end = rig.bones[static_cast<std::size_t>(rig.indexOf(p.next))].position;
      else if (!rig.bones[static_cast<std::size_t>(b)].shapes.empty()) end = 2.0f * rig.bones[static_cast<std::size_t>(b)].shapes[0].center;
      out.push_back({p.bone, end * p.start, end, p.clearOf});
    }
  }
  return out;
}

// The deepest any segment goes into any volume over a pose: > 0 is inside by that much.
struct Worst {
  float depth = -1e9f;
  std::string limb, body;
};

class Posed {
 public:
  Posed(Scene& scene, const Rig& rig) {
    root_ = scene.createObject("Fighter");
    buildRigBones(scene, *root_, rig);
    std::vector<std::string> names;
    for (const auto& b : rig.bones) names.push_back(b.name);
    binding_.bind(*root_, names, &rig);
  }
  void pose(const Clip& clip, float t) {
    binding_.sample(clip, t, pose_);
    binding_.apply(pose_);
  }
  Worst worst(const std::vector<Segment>& segments, const std::vector<Volume>& volumes) const {
    Worst w;
    for (const Segment& s : segments) {
      const GameObject* limb = binding_.object(s.bone);
      for (const Volume& v : volumes) {
        if (std::find(s.clearOf.begin(), s.clearOf.end(), v.bone) == s.clearOf.end()) continue;
        const GameObject* body = binding_.object(v.bone);
        const glm::mat4 toBody = glm::inverse(body->transform().localToWorld()) * limb->transform().localToWorld();
        for (int i = 0; i <= 8; ++i) {
          const Vec3 p(toBody * Vec4(glm::mix(s.from, s.to, static_cast<float>(i) / 8.0f), 1.0f));
          const float d = v.depth(p);
          if (d > w.depth) w = {d, s.bone, v.bone};
        }
      }
    }
    return w;
  }

 private:
  GameObject* root_ = nullptr;
  PoseBinding binding_;
  Pose pose_;
};

// Every clip of every controller on the fighters' rig.
std::set<std::string> fighterClips(const Catalogue& catalogue) {
  std::set<std::string> clips;
  for (const auto& name : catalogue.names("controllers")) {
    const auto c = AnimAssets::controller(catalogue, name);
    if (c->rig != "fighter") continue;
    for (const auto& s : c->states) clips.insert(s.clip);
  }
  return clips;
}

const std::vector<std::string> kBody = {"pelvis", "spine", "chest", "neck", "head"};
const std::vector<std::string> kBuilds = {"fighter_athletic", "fighter_heavy", "fighter_lean", "knight"};

TEST(LimbClearance, NoLimbPassesThroughTheBodyInAnyClipOfAnyBuild) {
  test::TestEngine t;
  const Catalogue& catalogue = t.engine().catalogue();
  const auto rig = AnimAssets::rig(catalogue, "fighter");
  const auto segments = limbSegments(*rig);
  ASSERT_EQ(segments.size(), 12u);
  Posed fighter(t.scene(), *rig);
  const auto clips = fighterClips(catalogue);
  ASSERT_GE(clips.size(), 20u);
  for (const auto& build : kBuilds) {
    const auto mesh = MeshAssets::load(catalogue, build);
    const auto volumes = bodyVolumes(*mesh, kBody);
    ASSERT_EQ(volumes.size(), kBody.size()) << build;
    for (const auto& name : clips) {
      const auto clip = AnimAssets::clip(catalogue, name);
      Worst worst;
      float at = 0.0f;
      for (float time = 0.0f; time <= clip->length + 1e-4f; time += kStep) {
        fighter.pose(*clip, std::min(time, clip->length));
        const Worst w = fighter.worst(segments, volumes);
        if (w.depth > worst.depth) worst = w, at = time;
      }
      EXPECT_LE(worst.depth, kTolerance) << build << ": in " << name << " at " << at << " s the " << worst.limb
                                         << " is " << worst.depth << " inside the " << worst.body;
    }
  }
}

// The check finds a limb in the body: the guard with the right arm turned in through the chest.
TEST(LimbClearance, AnArmTurnedIntoTheChestIsFound) {
  test::TestEngine t;
  const Catalogue& catalogue = t.engine().catalogue();
  const auto rig = AnimAssets::rig(catalogue, "fighter");
  const auto volumes = bodyVolumes(*MeshAssets::load(catalogue, "fighter_athletic"), kBody);
  Posed fighter(t.scene(), *rig);
  fighter.pose(*AnimAssets::clip(catalogue, "fighter_idle"), 0.0f);
  EXPECT_LE(fighter.worst(limbSegments(*rig), volumes).depth, kTolerance);
  Clip guard = *AnimAssets::clip(catalogue, "fighter_idle");
  for (auto& track : guard.tracks)
    if (track.bone == "rUpperArm" || track.bone == "rForearm") track.rotation.clear();
  BoneTrack across{"rUpperArm", {{0.0f, fromEulerDegrees(Vec3(0.0f, 0.0f, -90.0f))}}, {}};
  guard.tracks.push_back(across);
  fighter.pose(guard, 0.0f);
  const Worst w = fighter.worst(limbSegments(*rig), volumes);
  EXPECT_GT(w.depth, kTolerance) << w.limb << " in " << w.body;
  EXPECT_EQ(w.limb.substr(0, 1), "r");
}

}  // namespace
}  // namespace kb
