#pragma once
// The bones one animated object drives, their rest pose, and clip sampling and blending onto them.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/anim/AnimAssets.h"
#include "platform/core/GameObject.h"

namespace kb {

class BakedClip;

struct BonePose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
using Pose = std::vector<BonePose>;

class PoseBinding {
 public:
  // Finds each named bone among `root`'s descendants (first match, depth first; "." is `root`
  // itself). With a rig, the rest pose is the rig's; otherwise it is each bone's local transform now.
  // Names not found are listed in `missing()`.
  void bind(GameObject& root, const std::vector<std::string>& names, const Rig* rig);
  bool bound() const { return bound_; }
  std::size_t size() const { return names_.size(); }
  const std::vector<std::string>& missing() const { return missing_; }
  const Pose& rest() const { return rest_; }
  const std::vector<std::string>& names() const { return names_; }
  // Replaces the rest pose (one per bound name, in order), for a copy whose transforms are not at rest.
  void setRest(const Pose& rest) {
    if (rest.size() != rest_.size()) return;
    rest_ = rest;
    transformsAt_ = ~std::uint64_t{0};
  }

  // The pose of `clip` at clip time `t`: bones it has no track for stay at rest.
  void sample(const Clip& clip, float t, Pose& out);
  // The same from the clip's shared samples (props: see BakedClip).
  void sample(const BakedClip& baked, float t, Pose& out);
  // Writes a pose onto the bone objects (bones destroyed meanwhile are skipped).
  void apply(const Pose& pose) const;
  // sample(baked, t), then blendPoseNlerp(*from, pose, w) when `from` is given, then apply(), in
  // one pass over the bones with no pose copied in between (a crowd of a thousand is posed so a
  // few hundred times a frame); `out`, when given, receives the pose too. The same values.
  void pose(const BakedClip& baked, float t, const Pose* from, float w, Pose* out = nullptr);
  // Reads the bones' local transforms as they are now.
  Pose current() const;
  // The object bound to a bone name; nullptr when it is missing or gone.
  GameObject* object(const std::string& bone) const;
  // The object bound in place i of names(); nullptr when it is missing, gone or i is past the end.
  GameObject* objectAt(std::size_t i) const { return i < objects_.size() ? objects_[i].get() : nullptr; }

 private:
  // Per clip: the bone each track moves (-1: none bound), and the track moving each bone (-1:
  // none; oneEach is false when some bone has several, which pose() leaves to sample()).
  struct Tracks {
    std::vector<int> boneOf;
    std::vector<int> trackOf;
    bool oneEach = true;
  };
  const Tracks& tracksOf(const Clip& clip);
  void findTransforms();

  bool bound_ = false;
  std::vector<std::string> names_;
  std::vector<Handle<GameObject>> objects_;
  Pose rest_;
  std::vector<std::string> missing_;
  std::map<const Clip*, Tracks> trackBones_;
  Pose scratch_;  // pose()'s, for a clip with several tracks on one bone
  // pose()'s bones: the rest pose and the transform (nullptr: missing or gone) side by side, the
  // transforms found again only when some object has died since: a thousand spectators' bones are
  // not each asked whether they live every frame.
  struct Bone {
    BonePose rest;
    Transform* transform;
    bool restTurned;  // the rest rotation is not the identity
  };
  std::vector<Bone> bones_;
  std::uint64_t transformsAt_ = ~std::uint64_t{0};  // Object::deaths() when found
  // The last clip asked for (a prop plays one clip for seconds at a time); a copy of the binding
  // starts without it, since it points into this binding's own table.
  struct LastTracks {
    static constexpr std::size_t kInline = 8;
    const Clip* clip = nullptr;
    const Tracks* tracks = nullptr;
    // The track of each bone, kept here too for up to kInline bones, one track each (a spectator's
    // five), so pose() reads no table of its own.
    bool inline_ = false;
    std::array<std::int8_t, kInline> trackOf{};
    LastTracks() = default;
    LastTracks(const LastTracks&) noexcept {}
    LastTracks& operator=(const LastTracks&) noexcept {
      clip = nullptr;
      tracks = nullptr;
      inline_ = false;
      return *this;
    }
  } last_;
};

// to = from blended toward to by weight w (0: all `from`, 1: all `to`).
void blendPose(const Pose& from, Pose& to, float w);
// The same with normalised linear blends of the rotations: cheaper, and as good for the short,
// small cross-fades of props.
void blendPoseNlerp(const Pose& from, Pose& to, float w);

// Clip time wrapped into a looping clip or clamped into a clip played once.
float clipTimeWrapped(const Clip& clip, float t, bool looping);
// The same; inline for a time within the first two loops, where the wrap needs no division (a
// thousand spectators ask it at every pose): t itself, or t - length, which is exact there.
inline float clipTime(const Clip& clip, float t, bool looping) {
  const float length = clip.length;
  if (looping && length > 0.0f && t >= 0.0f) {
    if (t < length) return t;
    if (t < 2.0f * length) return t - length;
  }
  return clipTimeWrapped(clip, t, looping);
}

}  // namespace kb
