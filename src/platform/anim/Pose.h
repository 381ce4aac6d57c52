#pragma once
// The bones one animated object drives, their rest pose, and clip sampling and blending onto them.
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
    if (rest.size() == rest_.size()) rest_ = rest;
  }

  // The pose of `clip` at clip time `t`: bones it has no track for stay at rest.
  void sample(const Clip& clip, float t, Pose& out);
  // The same from the clip's shared samples (props: see BakedClip).
  void sample(const BakedClip& baked, float t, Pose& out);
  // Writes a pose onto the bone objects (bones destroyed meanwhile are skipped).
  void apply(const Pose& pose) const;
  // Reads the bones' local transforms as they are now.
  Pose current() const;
  // The object bound to a bone name; nullptr when it is missing or gone.
  GameObject* object(const std::string& bone) const;
  // The object bound in place i of names(); nullptr when it is missing, gone or i is past the end.
  GameObject* objectAt(std::size_t i) const { return i < objects_.size() ? objects_[i].get() : nullptr; }

 private:
  const std::vector<int>& tracksOf(const Clip& clip);

  bool bound_ = false;
  std::vector<std::string> names_;
  std::vector<Handle<GameObject>> objects_;
  Pose rest_;
  std::vector<std::string> missing_;
  std::map<const Clip*, std::vector<int>> trackBones_;  // per clip: bone index of each track
  // The last clip asked for (a prop plays one clip for seconds at a time); a copy of the binding
  // starts without it, since it points into this binding's own table.
  struct LastTracks {
    const Clip* clip = nullptr;
    const std::vector<int>* tracks = nullptr;
    LastTracks() = default;
    LastTracks(const LastTracks&) noexcept {}
    LastTracks& operator=(const LastTracks&) noexcept {
      clip = nullptr;
      tracks = nullptr;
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
float clipTime(const Clip& clip, float t, bool looping);

}  // namespace kb
