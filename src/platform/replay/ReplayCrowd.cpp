/*
 * Stores a prop as a short list of clip segments and turns a moment of scene time back into a pose
 * on a ghost. Recording appends a segment only on a change, and it refers by index to clip names
 * and skeletons that the tracks share; no method here removes from those tables, so the indices
 * stay valid. Playback finds the segment in force by its start time, samples its clip at the time
 * reached since then and blends in the segment before while a fade runs. The two scratch poses are
 * shared between calls, so calls on one object must not overlap.
 */
#include "platform/replay/ReplayCrowd.h"

#include <algorithm>
#include <utility>

#include "platform/anim/Animator.h"
#include "platform/anim/BakedClip.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/Engine.h"
#include "platform/replay/ReplayRecording.h"

namespace kb {

bool ReplayCrowd::recordsByClips(const GameObject& object) {
  return object.getComponent<ClipAnimation>() && !object.getComponent<Animator>();
}

// Wipes whatever the track held before. Without a clip animation it returns with byClips still
// false and no room reserved for segments.
void ReplayCrowd::start(ReplayClipTrack& track, GameObject& object) {
  ClipAnimation* anim = object.getComponent<ClipAnimation>();
  track = ReplayClipTrack{};
  track.anim = anim;
  if (!anim) return;
  track.byClips = true;
  track.segments.reserve(ReplayClipTrack::kSegments);  // and no more, so the memory stays put
}

// Finds or adds the skeleton that matches a live binding. Names and rest values are compared
// exactly, so props share an entry only when both agree bone for bone.
std::uint16_t ReplayCrowd::skeletonOf(const GameObject& object, const PoseBinding& live) {
  Skeleton k;
  k.bones.push_back(".");
  k.rest.push_back(BonePose{object.transform().localPosition, object.transform().localRotation});
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (live.names()[i] == ".") {
      k.rest[0] = live.rest()[i];
      continue;
    }
    k.bones.push_back(live.names()[i]);
    k.rest.push_back(live.rest()[i]);
  }
  const auto same = [&](const Skeleton& o) {
    if (o.bones != k.bones) return false;
    for (std::size_t i = 0; i < k.rest.size(); ++i)
      if (o.rest[i].position != k.rest[i].position || o.rest[i].rotation != k.rest[i].rotation) return false;
    return true;
  };
  for (std::size_t i = 0; i < skeletons_.size(); ++i)
    if (same(skeletons_[i])) return static_cast<std::uint16_t>(i);
  if (skeletons_.size() >= 0xFFFF) return 0;
  skeletons_.push_back(std::move(k));
  return static_cast<std::uint16_t>(skeletons_.size() - 1);
}

// Looks the name up and adds it if new. An empty name, or a full table, gives kNone, which is why
// the table stops one short of using that value as an index.
std::uint16_t ReplayCrowd::nameIndex(const std::string& clip) {
  if (clip.empty()) return ReplayClipSegment::kNone;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == clip) return static_cast<std::uint16_t>(i);
  if (names_.size() >= ReplayClipSegment::kNone) return ReplayClipSegment::kNone;
  names_.push_back(clip);
  // An empty slot is added with each name, so one index serves both names_ and baked_.
  baked_.emplace_back();
  return static_cast<std::uint16_t>(names_.size() - 1);
}

bool ReplayCrowd::record(ReplayClipTrack& track, GameObject& object, ClipAnimation* anim, const GameObject* parent,
                         bool active, double time) {
  if (!anim) return false;
  // The bones are known once the live animation has bound them (at its first step).
  if (track.skeleton == 0xFFFF) {
    // Until the binding exists nothing is stored, and a later call tries again.
    const PoseBinding& live = anim->playback().binding();
    if (!live.bound()) return false;
    track.skeleton = skeletonOf(object, live);
  }
  const Vec3 parentLocal = parent ? parent->transform().localPosition : Vec3(0.0f);
  const Quat parentLocalRotation = parent ? parent->transform().localRotation : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (!track.segments.empty()) {
    // The parent's local placement is compared but its world placement is stored below, so a move
    // of the parent's own ancestors alone starts no segment.
    const ReplayClipSegment& last = track.segments.back();
    if (last.active == active && track.revision == anim->revision() && track.parentLocal == parentLocal &&
        track.parentLocalRotation == parentLocalRotation)
      return false;  // the clip's clock runs on: nothing to record
  }
  ReplayClipSegment seg;
  seg.start = static_cast<float>(time);
  seg.clip = nameIndex(anim->current());
  seg.clipTime = seg.clip == ReplayClipSegment::kNone ? 0.0f : anim->time(anim->current());
  seg.fadeLeft = anim->fadeLeft();
  seg.fadeTotal = anim->fadeTotal();
  seg.once = anim->wrapMode == WrapMode::Once;
  seg.active = active;
  // With no parent the seat keeps its earlier value; on a fresh track that is the origin without
  // rotation, which leaves the prop's own placement unchanged in playback.
  if (parent) {
    track.seatPosition = parent->transform().position();
    track.seatRotation = parent->transform().rotation();
  }
  track.revision = anim->revision();
  track.parentLocal = parentLocal;
  track.parentLocalRotation = parentLocalRotation;
  // The oldest goes before the new one is pushed, so the size never passes the reserved seven.
  if (track.segments.size() >= ReplayClipTrack::kSegments) track.segments.erase(track.segments.begin());
  track.segments.push_back(seg);
  return true;
}

// A segment ends where the next one starts, so one is dropped only if its successor has begun by
// `oldest`. With starts 1, 4 and 9 and `oldest` 5, the first goes and 4 stays in force. The last
// segment is never dropped.
void ReplayCrowd::prune(ReplayClipTrack& track, double oldest) {
  auto& s = track.segments;
  std::size_t drop = 0;
  while (drop + 1 < s.size() && s[drop + 1].start <= static_cast<float>(oldest)) ++drop;
  if (drop) s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::size_t ReplayCrowd::bytesUsed(const ReplayClipTrack& track) const {
  return track.segments.capacity() * sizeof(ReplayClipSegment);
}

std::size_t ReplayCrowd::bytesUsed() const {
  std::size_t bytes = names_.capacity() * sizeof(std::string) + baked_.capacity() * sizeof(baked_[0]) +
                      skeletons_.capacity() * sizeof(Skeleton);
  // A string with capacity up to 15 is counted as lying within the std::string object, which
  // sizeof has covered already.
  for (const auto& n : names_) bytes += n.capacity() > 15 ? n.capacity() : 0;
  for (const auto& k : skeletons_) {
    bytes += k.bones.capacity() * sizeof(std::string) + k.rest.capacity() * sizeof(BonePose);
    for (const auto& b : k.bones) bytes += b.capacity() > 15 ? b.capacity() : 0;
  }
  return bytes;
}

// Loads a clip on first use and keeps it in baked_, which owns what the returned pointer refers
// to. kNone is past the end of the table and so gives nullptr. A failed load leaves the slot
// empty, and the next call tries again.
const BakedClip* ReplayCrowd::baked(std::uint16_t clip) {
  if (clip >= names_.size()) return nullptr;
  if (!baked_[clip]) {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    try {
      baked_[clip] = BakedClip::of(AnimAssets::clip(e->catalogue(), names_[clip]));
    } catch (const AnimAssetError&) {
      return nullptr;  // reported by the live animation already
    }
  }
  return baked_[clip].get();
}

// The reference returned holds only until bindings_ next grows or is cleared.
PoseBinding& ReplayCrowd::binding(const ReplayClipTrack& track, std::size_t index, GameObject& ghost, bool& fresh) {
  if (bindings_.size() <= index) bindings_.resize(index + 1);
  PoseBinding& b = bindings_[index];
  fresh = !b.bound();
  if (fresh) bindBones(skeletons_[track.skeleton], ghost, b);
  return b;
}

void ReplayCrowd::bindBones(const Skeleton& k, GameObject& ghost, PoseBinding& out) {
  out.bind(ghost, k.bones, nullptr);
  out.setRest(k.rest);  // the ghost was copied mid-clip: its transforms are not its rest
}

bool ReplayCrowd::bindAhead(const ReplayClipTrack& track, GameObject& ghost, PoseBinding& out) {
  if (track.skeleton >= skeletons_.size()) return false;
  bindBones(skeletons_[track.skeleton], ghost, out);
  // The binding's table of each clip the crowd plays, made now rather than in the first pose.
  Pose scratch;
  // The sampled poses are thrown away; clips that cannot be loaded are skipped.
  for (std::uint16_t c = 0; c < names_.size(); ++c)
    if (const BakedClip* clip = baked(c)) out.sample(*clip, 0.0f, scratch);
  return true;
}

void ReplayCrowd::adoptBinding(std::size_t index, PoseBinding&& binding) {
  if (bindings_.size() <= index) bindings_.resize(index + 1);
  bindings_[index] = std::move(binding);
}

// Leaves an unbound binding in the slot, so a later pose for that index binds afresh.
PoseBinding ReplayCrowd::takeBinding(std::size_t index) {
  if (index >= bindings_.size()) return PoseBinding{};
  return std::exchange(bindings_[index], PoseBinding{});
}

// Does the work of sample, but samples and writes the newest clip to the bones in one call. With
// no clip to play it falls back on sample and applies the result.
void ReplayCrowd::poseBones(const ReplayClipTrack& track, const ReplayClipSegment& seg, const ReplayClipSegment* before,
                            double dt, PoseBinding& bones, Pose& out) {
  const BakedClip* clip = seg.clip == ReplayClipSegment::kNone ? nullptr : baked(seg.clip);
  if (!clip) {
    sample(track, seg, before, dt, bones, out);
    bones.apply(out);
    return;
  }
  const float t = clipTime(clip->clip(), seg.clipTime + static_cast<float>(dt), !seg.once);
  const float left = seg.fadeLeft - static_cast<float>(dt);
  const BakedClip* from = seg.fadeTotal <= 0.0f || left <= 0.0f || !before ? nullptr : baked(before->clip);
  if (from) {
    // Faded from where the clip before stood when this one began.
    const float fromTime = before->clipTime + (seg.start - before->start);
    // The old clip's time does not include dt, so it stands still during the fade. If it began at
    // scene time 10 with clip time 0.5 and this segment at 12, it is held at 2.5.
    bones.sample(*from, clipTime(from->clip(), fromTime, !before->once), from_);
  }
  // The weight of the new clip rises to 1 as the fade runs out: with fadeLeft 0.2, fadeTotal 0.4
  // and dt 0.1, left is 0.1 and the weight 0.75.
  bones.pose(*clip, t, from ? &from_ : nullptr, from ? 1.0f - left / seg.fadeTotal : 1.0f, &out);
}

// The held pose is found by one nested call that passes no earlier segment, so it goes no deeper,
// and a fade still running in that earlier segment is not blended.
void ReplayCrowd::sample(const ReplayClipTrack& track, const ReplayClipSegment& seg, const ReplayClipSegment* before,
                         double dt, PoseBinding& bones, Pose& out) {
  if (seg.clip == ReplayClipSegment::kNone) {
    // Nothing playing: it holds the pose the clip before left.
    if (before) sample(track, *before, nullptr, seg.start - before->start, bones, out);
    else out = bones.rest();
    return;
  }
  const BakedClip* clip = baked(seg.clip);
  if (!clip) {
    out = bones.rest();
    return;
  }
  bones.sample(*clip, clipTime(clip->clip(), seg.clipTime + static_cast<float>(dt), !seg.once), out);
  const float left = seg.fadeLeft - static_cast<float>(dt);
  if (seg.fadeTotal <= 0.0f || left <= 0.0f || !before) return;
  // Faded from where the clip before stood when this one began.
  if (const BakedClip* from = baked(before->clip)) {
    const float fromTime = before->clipTime + (seg.start - before->start);
    bones.sample(*from, clipTime(from->clip(), fromTime, !before->once), from_);
    blendPoseNlerp(from_, out, 1.0f - left / seg.fadeTotal);
  }
}

bool ReplayCrowd::pose(const ReplayClipTrack& track, std::size_t index, double at, bool bonesToo, GameObject& ghost,
                       Vec3& position, Quat& rotation, bool& active) {
  const auto& segs = track.segments;
  if (segs.empty() || track.skeleton >= skeletons_.size()) return false;
  // The newest segment begun by `at`; before the first, the first stands in.
  auto it = std::upper_bound(segs.begin(), segs.end(), static_cast<float>(at) + 1e-6f,
                             [](float t, const ReplayClipSegment& s) { return t < s.start; });
  // The search relies on starts in ascending order. With starts 2, 5 and 9, time 6 gives index 1;
  // time 1 gives index 0, and the elapsed time is then clamped to 0.
  const std::size_t i = it == segs.begin() ? 0 : static_cast<std::size_t>(it - segs.begin()) - 1;
  const ReplayClipSegment& seg = segs[i];
  Transform& root = ghost.transform();
  // A ghost not bound yet is posed even without `bonesToo`, so its first call does write
  // `position` and `rotation`.
  const bool posed = index < bindings_.size() && bindings_[index].bound();
  if (bonesToo || !posed) {
    bool fresh = false;
    PoseBinding& bones = binding(track, index, ghost, fresh);
    poseBones(track, seg, i ? &segs[i - 1] : nullptr, std::max(0.0, at - static_cast<double>(seg.start)), bones, work_);
    // The ghost has no parent: the prop's own placement ("." first) is put on its seat's.
    root.localPosition = track.seatPosition + track.seatRotation * work_[0].position;
    // This must follow poseBones, which may write the "." placement onto the ghost's root without
    // the seat.
    root.localRotation = track.seatRotation * work_[0].rotation;
    position = root.localPosition;
    rotation = root.localRotation;
  }
  active = seg.active;
  return true;
}

}  // namespace kb
