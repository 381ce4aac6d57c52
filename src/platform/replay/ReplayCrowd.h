#pragma once
// The crowd in a replay: a clip-animated prop (a spectator) is recorded as the clips it plays and
// from what time, not as poses. Each change of its clip (a cross-fade, a jump in time, a clip
// played from the top), of its shown flag or of where its parent stands starts a segment; between
// changes its clip's clock runs on by itself, so the playback computes the pose at any moment from
// the segment, as the live animation did. A spectator holds at most seven segments of 20 bytes,
// where its poses took some hundred bytes a second per bone; one that changes clips more often
// than that in the ring's eight seconds loses its oldest changes, and the start of a playback
// shows it in the oldest clip kept. A cross-fade blends from the clip of the segment before; the
// spectator is shown on its seat as the seat stood at its newest change (seats do not move).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Pose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace kb {

class BakedClip;
class Catalogue;
class ClipAnimation;
struct PackedQuat;

struct ReplayClipSegment {
  static constexpr std::uint16_t kNone = 0xFFFF;
  float start = 0.0f;        // scene time the segment begins
  float clipTime = 0.0f;     // the clip's own time then
  float fadeLeft = 0.0f;     // of a cross-fade from the segment before, running then
  float fadeTotal = 0.0f;
  std::uint16_t clip = kNone;  // into ReplayCrowd's clip names; kNone: no clip playing
  bool once = false;
  bool active = true;
};

// What one prop's track holds (in ReplayTrack::crowd).
struct ReplayClipTrack {
  static constexpr std::size_t kSegments = 7;  // kept at most, oldest first
  Handle<ClipAnimation> anim;
  std::vector<ReplayClipSegment> segments;  // oldest first
  std::uint16_t skeleton = 0xFFFF;         // its bones and rest pose, in ReplayCrowd (none yet)
  bool byClips = false;                    // the track is recorded by its clips
  std::uint32_t revision = 0;              // the clip animation's changes as of the newest segment
  Vec3 parentLocal{0.0f};                  // the parent's own placement as of the newest segment
  Quat parentLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 seatPosition{0.0f};                 // the parent in the world then (the spectator's seat)
  Quat seatRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class ReplayCrowd {
 public:
  // Whether `object` is recorded by its clips: a clip-animated prop that no animator drives.
  static bool recordsByClips(const GameObject& object);

  // Recording: a new segment when the prop's clip, shown flag or seat changed since the last one
  // (true when one was added). `anim` is the track's clip animation (nullptr: gone), `parent` and
  // `active` the object's as they are now.
  bool record(ReplayClipTrack& track, GameObject& object, ClipAnimation* anim, const GameObject* parent, bool active,
              double time);
  // The first record of a prop: its clip animation.
  static void start(ReplayClipTrack& track, GameObject& object);
  // Drops the segments that ended before `oldest` (the first one still in force is kept).
  static void prune(ReplayClipTrack& track, double oldest);
  std::size_t bytesUsed(const ReplayClipTrack& track) const;
  std::size_t bytesUsed() const;
  const std::vector<std::string>& clipNames() const { return names_; }

  // Playback: poses `ghost` (an inert copy of the prop, without a parent) as the prop stood at
  // scene time `at`; false when the recording does not hold the prop then. Placement and the
  // shown flag are written to `position`, `rotation` and `active`. Without `bonesToo` (a far
  // spectator's off turn, as live) the ghost keeps the pose it has, and `position` and `rotation`
  // are left as the last pose wrote them.
  // `index` is the track's, which names its ghost for the playback's length.
  bool pose(const ReplayClipTrack& track, std::size_t index, double at, bool bonesToo, GameObject& ghost, Vec3& position,
            Quat& rotation, bool& active);
  // Forgets the ghosts' bindings (a playback ended).
  void endPlayback() { bindings_.clear(); }

  // Ghosts copied ahead of a playback (ReplayService's ready ghosts): `out` binds `ghost`'s bones
  // as the first pose of a playback would; false while the prop's bones are not known yet. A
  // playback takes such a binding over for track `index` and gives it back when it ends.
  bool bindAhead(const ReplayClipTrack& track, GameObject& ghost, PoseBinding& out);
  void adoptBinding(std::size_t index, PoseBinding&& binding);
  PoseBinding takeBinding(std::size_t index);

 private:
  // The bones a prop's clips move ("." first, the prop itself) and their rest pose; the spectators
  // of a crowd share one.
  struct Skeleton {
    std::vector<std::string> bones;
    Pose rest;
  };
  std::uint16_t skeletonOf(const GameObject& object, const PoseBinding& live);
  static void bindBones(const Skeleton& skeleton, GameObject& ghost, PoseBinding& out);
  std::uint16_t nameIndex(const std::string& clip);
  const BakedClip* baked(std::uint16_t clip);
  PoseBinding& binding(const ReplayClipTrack& track, std::size_t index, GameObject& ghost, bool& fresh);
  // The same, written onto the ghost's bones as well.
  void poseBones(const ReplayClipTrack& track, const ReplayClipSegment& seg, const ReplayClipSegment* before, double dt,
                 PoseBinding& bones, Pose& out);
  // The pose a segment shows `dt` seconds after it began.
  void sample(const ReplayClipTrack& track, const ReplayClipSegment& seg, const ReplayClipSegment* before, double dt,
              PoseBinding& bones, Pose& out);

  std::vector<Skeleton> skeletons_;
  std::vector<std::string> names_;
  std::vector<std::shared_ptr<const BakedClip>> baked_;  // by name index, loaded on first use
  std::vector<PoseBinding> bindings_;  // by track, for the running playback's ghosts
  Pose work_, from_;
};

}  // namespace kb
