/*
 * Turns a clip and a time into local positions and rotations and writes them to the bones'
 * transforms. bind() fixes the bone list and the rest pose first; names_, objects_ and rest_ then
 * share one index, which poses use too. Clip values are offsets from the rest pose, so sampling
 * starts from rest_ and adds to it. tracksOf() matches a clip's tracks to bones once and remembers
 * the result, and pose() uses it to sample, fade and write in a single pass where it can.
 */
#include "platform/anim/Pose.h"

#include "platform/anim/BakedClip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kb {

namespace {
// Goes through a child's whole subtree before its next sibling, so of two objects with one name
// the one under the earlier sibling is found, even if it lies deeper.
void collectByName(GameObject& o, std::unordered_map<std::string, GameObject*>& out) {
  for (const auto& ch : o.children()) {
    out.emplace(ch->name, ch.get());  // the first (shallowest-first in depth order) match wins
    collectByName(*ch, out);
  }
}
}  // namespace

void PoseBinding::bind(GameObject& root, const std::vector<std::string>& names, const Rig* rig) {
  std::unordered_map<std::string, GameObject*> byName;
  collectByName(root, byName);
  names_.clear();
  objects_.clear();
  rest_.clear();
  missing_.clear();
  trackBones_.clear();
  // last_ points into trackBones_, so it has to be reset along with it.
  last_ = LastTracks();
  for (const auto& n : names) {
    if (std::find(names_.begin(), names_.end(), n) != names_.end()) continue;
    GameObject* o = nullptr;
    if (n == ".") o = &root;
    else if (auto it = byName.find(n); it != byName.end()) o = it->second;
    // A missing bone still gets an entry, with a null object, so that the lists stay aligned.
    if (!o) missing_.push_back(n);
    names_.push_back(n);
    objects_.emplace_back(o);
    BonePose rest;
    const int ri = rig ? rig->indexOf(n) : -1;
    if (ri >= 0) {
      rest.position = rig->bones[static_cast<std::size_t>(ri)].position;
      rest.rotation = rig->bones[static_cast<std::size_t>(ri)].rotation;
    } else if (o) {
      // Without a rig bone the object's present placement becomes the rest pose, so binding has to
      // come before the first pose is written; otherwise an animated pose would count as rest.
      rest.position = o->transform().localPosition;
      rest.rotation = o->transform().localRotation;
    }
    rest_.push_back(rest);
  }
  bound_ = true;
  bones_.clear();
  // Makes the stored death count differ from the real one, so the next pass of pose() fetches the
  // transforms anew.
  transformsAt_ = ~std::uint64_t{0};
}

// Caches raw transform pointers, which are good only while no object dies; pose() compares the
// death count and calls this again when it has changed.
void PoseBinding::findTransforms() {
  transformsAt_ = Object::deaths();
  bones_.resize(objects_.size());
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    bones_[i] = Bone{rest_[i], o ? &o->transform() : nullptr, rest_[i].rotation != Quat(1.0f, 0.0f, 0.0f, 0.0f)};
  }
}

const PoseBinding::Tracks& PoseBinding::tracksOf(const Clip& clip) {
  if (&clip == last_.clip) return *last_.tracks;
  auto it = trackBones_.find(&clip);
  if (it == trackBones_.end()) {
    Tracks idx;
    idx.trackOf.assign(names_.size(), -1);
    for (const auto& t : clip.tracks) {
      auto n = std::find(names_.begin(), names_.end(), t.bone);
      const int bone = n == names_.end() ? -1 : static_cast<int>(n - names_.begin());
      if (bone >= 0) {
        int& track = idx.trackOf[static_cast<std::size_t>(bone)];
        // trackOf has room for one track per bone. With two tracks on bone 3, boneOf is {3, 3} but
        // trackOf[3] stays 0, so oneEach sends pose() through sample(), which applies both.
        if (track >= 0) idx.oneEach = false;
        else track = static_cast<int>(idx.boneOf.size());
      }
      idx.boneOf.push_back(bone);
    }
    it = trackBones_.emplace(&clip, std::move(idx)).first;
  }
  last_.clip = &clip;
  last_.tracks = &it->second;
  const Tracks& tracks = it->second;
  // At most 127 tracks means indexes 0 to 126, which fit std::int8_t together with the -1 for a
  // bone without a track.
  last_.inline_ = tracks.oneEach && tracks.trackOf.size() <= LastTracks::kInline && tracks.boneOf.size() <= 127;
  if (last_.inline_)
    for (std::size_t i = 0; i < tracks.trackOf.size(); ++i) last_.trackOf[i] = static_cast<std::int8_t>(tracks.trackOf[i]);
  return tracks;
}

void PoseBinding::sample(const Clip& clip, float t, Pose& out) {
  // Bones the clip has no track for return to rest instead of keeping what out held.
  out = rest_;
  const auto& idx = tracksOf(clip).boneOf;
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    if (idx[i] < 0) continue;
    const BoneTrack& track = clip.tracks[i];
    BonePose& p = out[static_cast<std::size_t>(idx[i])];
    // The track's turn is applied in the bone's rest frame, hence on the right of the product.
    // Positions add up: rest (0, 1, 0) with a track value of (0, 0.5, 0) gives (0, 1.5, 0).
    if (!track.rotation.empty()) p.rotation = glm::normalize(p.rotation * track.rotationAt(t));
    if (!track.position.empty()) p.position += track.positionAt(t);
  }
}

void PoseBinding::sample(const BakedClip& baked, float t, Pose& out) {
  out = rest_;
  const Clip& clip = baked.clip();
  const auto& idx = tracksOf(clip).boneOf;
  const BakedClip::At at = baked.at(t);  // the same two samples for every track
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    if (idx[i] < 0) continue;
    BonePose& p = out[static_cast<std::size_t>(idx[i])];
    if (baked.hasRotation(i)) p.rotation = glm::normalize(p.rotation * baked.rotation(i, at));
    if (baked.hasPosition(i)) p.position += baked.position(i, at);
  }
}

void PoseBinding::apply(const Pose& pose) const {
  const std::size_t n = std::min(pose.size(), objects_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (GameObject* o = objects_[i].get()) {
      o->transform().localPosition = pose[i].position;
      o->transform().localRotation = pose[i].rotation;
    }
  }
}

// w is the weight of the clip's pose against from: 0 shows from alone, and at 1 or more from is
// ignored. out, when given, receives the pose after blending. Both paths below must follow the
// same rules, so a change to sample() or blendPoseNlerp() belongs in the loop here too.
void PoseBinding::pose(const BakedClip& baked, float t, const Pose* from, float w, Pose* out) {
  if (&baked.clip() != last_.clip || !last_.inline_) tracksOf(baked.clip());
  const bool fade = from && w < 1.0f;
  if (!last_.inline_) {
    sample(baked, t, scratch_);
    if (fade) blendPoseNlerp(*from, scratch_, w);
    apply(scratch_);
    if (out) *out = scratch_;
    return;
  }
  if (transformsAt_ != Object::deaths()) findTransforms();
  w = std::max(0.0f, w);
  const BakedClip::At at = baked.at(t);
  const std::size_t n = bones_.size();
  // Bones beyond the end of from take the clip's pose unblended.
  const std::size_t blended = fade ? std::min(from->size(), n) : 0;
  if (out) out->resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Bone& bone = bones_[i];
    BonePose p = bone.rest;
    if (const int k = last_.trackOf[i]; k >= 0) {
      const auto track = static_cast<std::size_t>(k);
      if (baked.hasRotation(track)) {
        // A bone at rest unturned (a spectator's all are) leaves the sample as it is: the product
        // with the identity is the sample itself, but for the sign of a zero.
        const Quat q = baked.rotation(track, at);
        p.rotation = glm::normalize(bone.restTurned ? p.rotation * q : q);
      }
      if (baked.hasPosition(track)) p.position += baked.position(track, at);
    }
    if (i < blended) {  // as blendPoseNlerp
      const BonePose& f = (*from)[i];
      p.position = glm::mix(f.position, p.position, w);
      const Quat b = glm::dot(f.rotation, p.rotation) < 0.0f ? -p.rotation : p.rotation;
      p.rotation = glm::normalize(f.rotation * (1.0f - w) + b * w);
    }
    if (out) (*out)[i] = p;
    if (Transform* at = bone.transform) {
      at->localPosition = p.position;
      at->localRotation = p.rotation;
    }
  }
}

// Reads the transforms back, so the result includes whatever else has moved the bones since; bones
// without an object report their rest pose.
Pose PoseBinding::current() const {
  Pose p = rest_;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* o = objects_[i].get()) p[i] = {o->transform().localPosition, o->transform().localRotation};
  return p;
}

// w is the weight of to, which is changed in place: positions 0 and 10 at 0.25 give 2.5. Bones
// beyond the shorter pose keep what to held.
void blendPose(const Pose& from, Pose& to, float w) {
  if (w >= 1.0f) return;
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    to[i].position = glm::mix(from[i].position, to[i].position, w);
    to[i].rotation = slerp(from[i].rotation, to[i].rotation, w);
  }
}

void blendPoseNlerp(const Pose& from, Pose& to, float w) {
  if (w >= 1.0f) return;
  w = std::max(0.0f, w);
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    to[i].position = glm::mix(from[i].position, to[i].position, w);
    const Quat a = from[i].rotation;
    // A quaternion and its negative are the same rotation; flipping the sign when the dot product
    // is negative makes the blend take the shorter way round.
    const Quat b = glm::dot(a, to[i].rotation) < 0.0f ? -to[i].rotation : to[i].rotation;
    to[i].rotation = glm::normalize(a * (1.0f - w) + b * w);
  }
}

namespace {
// std::fmod(t, length), exactly, without the library's bit-by-bit loop (a crowd of a thousand
// wraps a clip time at every pose): while t / length is below 2^20 the double quotient truncates
// to the right whole number, and t minus that many lengths is exact in a double, since fmod's
// result is a float. The sign of a zero is t's, as fmod gives it. Anything else goes to std::fmod.
float wrapTime(float t, float length) {
  const double q = static_cast<double>(t) / static_cast<double>(length);
  // Written as a negated comparison so that a NaN quotient also goes to std::fmod.
  if (!(std::abs(q) < 1048576.0)) return std::fmod(t, length);
  const float r = static_cast<float>(static_cast<double>(t) - std::trunc(q) * static_cast<double>(length));
  return r == 0.0f ? std::copysign(0.0f, t) : r;
}
}  // namespace

float clipTimeWrapped(const Clip& clip, float t, bool looping) {
  // Also keeps wrapTime() from dividing by zero.
  if (clip.length <= 0.0f) return 0.0f;
  if (looping) {
    const float w = wrapTime(t, clip.length);
    // The remainder has the sign of t, so a negative time counts back from the end: -0.5 in a clip
    // of length 2 becomes 1.5.
    return w < 0.0f ? w + clip.length : w;
  }
  return std::clamp(t, 0.0f, clip.length);
}

// Gives nullptr both for a name that was not bound and for a bone that has no object.
GameObject* PoseBinding::object(const std::string& bone) const {
  auto n = std::find(names_.begin(), names_.end(), bone);
  return n == names_.end() ? nullptr : objects_[static_cast<std::size_t>(n - names_.begin())].get();
}

}  // namespace kb
