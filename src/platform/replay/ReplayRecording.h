#pragma once
// The recording of a scene: a ring of frames, each holding the placement of every recorded object
// and the local rotations of a character's bones, sampled at a fixed rate. The ring holds the last
// `seconds` of play; once it is full each new frame reuses the storage of the oldest, so memory
// stays flat however long a bout runs.
//
// What is recorded: rigged characters (objects with an Animator, and props driven by a
// ClipAnimation) with every descendant as a bone, other moving objects (objects with a RigidBody
// that are not part of a character), and objects marked ReplayTracked (impact flashes and sparks),
// by world placement, even inside a character. New objects are found by discover().
//
// Kept small: a rotation takes 4 bytes (the three smallest components of the unit quaternion in
// 10 bits each), bones keep their rest offsets so only their local rotations are stored, and props
// (a ClipAnimation without an Animator, such as the crowd) are recorded as the clips they play and
// from what time (see ReplayCrowd), not in the frames. Each frame holds room for exactly what it
// records, so the ring's memory follows what is in it.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/replay/ReplayCrowd.h"

namespace kb {

class Scene;

// A unit quaternion in 4 bytes: the index of its largest component (2 bits) and the other three
// in 10 bits each, over +-1/sqrt(2) with zero exact; within a quarter of a degree. Bone rotations are
// the bulk of a recording.
struct PackedQuat {
  std::uint32_t bits = (3u << 30) | (511u << 20) | (511u << 10) | 511u;  // the identity
  static PackedQuat pack(const Quat& q);
  Quat unpack() const;
};

struct ReplaySample {
  Vec3 position{0.0f};
  PackedQuat rotation;
  std::uint32_t firstBone = 0;  // into the frame's bone rotations
  std::uint32_t track : 16 = 0;
  std::uint32_t boneCount : 15 = 0;
  std::uint32_t active : 1 = 0;
};

struct ReplayFrame {
  double time = 0.0;  // scene time (scaled seconds)
  std::vector<ReplaySample> samples;  // by track, ascending
  std::vector<PackedQuat> bones;
};

struct ReplayTrack {
  Handle<GameObject> object;
  std::string name;
  std::string templateName;  // the template the object was copied from, when known
  bool rigged = false;
  bool effect = false;  // marked ReplayTracked: recorded from when it shows
  bool inUse = false;
  bool goneListed = false;  // its object is gone and the track waits to be freed
  int every = 1;  // sampled in every n-th frame
  ReplayClipTrack crowd;  // a prop recorded by its clips (crowd.byClips)
  std::vector<std::string> bonePaths;  // relative to the object
  std::vector<Handle<GameObject>> bones;
  std::uint64_t lastFrame = 0;  // sequence number of the newest frame that sampled it
};

class ReplayRecording {
 public:
  explicit ReplayRecording(double seconds = 8.0, int samplesPerSecond = 30);

  void clear();
  // Starts recording the objects of `scene` that are not recorded yet.
  void discover(Scene& scene);
  // Starts recording the shown objects marked ReplayTracked that are not recorded yet (cheap: for
  // every frame).
  void discoverTracked();
  // Starts recording one object (as a character with its bones when `rigged`), in every
  // `every`-th frame.
  void track(GameObject& object, bool rigged, int every = 1);
  // Adds one frame at scene time `time`.
  void sample(double time);

  std::size_t frameCount() const { return count_; }
  // Oldest first.
  const ReplayFrame& frame(std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
  // The sample of `track` in frame i (oldest first), or nullptr when that frame does not hold it.
  const ReplaySample* find(std::size_t i, std::uint32_t track) const;
  const std::vector<ReplayTrack>& tracks() const { return tracks_; }
  std::size_t trackCount() const;  // tracks in use
  double duration() const;         // from the oldest frame to the newest
  double seconds() const { return seconds_; }
  int samplesPerSecond() const { return rate_; }
  std::size_t capacity() const { return ring_.size(); }
  // The clips of the crowd and other props.
  ReplayCrowd& crowd() { return crowd_; }
  const ReplayCrowd& crowd() const { return crowd_; }
  // Memory held by the frames and tracks (capacity, not just what is filled).
  std::size_t bytesUsed() const;

 private:
  std::uint32_t newTrack();
  void prune();
  void recordClips(double time);
  bool insideCharacter(const GameObject& o) const;
  // The tracks in use, apart: props recorded by their clips, and the rest (ascending each).
  void refreshLists();
  void noteGone(std::uint32_t track);

  double seconds_;
  int rate_;
  std::vector<ReplayFrame> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t written_ = 0;
  std::vector<ReplayTrack> tracks_;
  std::vector<std::uint32_t> freeTracks_;
  std::unordered_map<const GameObject*, std::uint32_t> byObject_;
  ReplayCrowd crowd_;
  std::vector<std::uint32_t> clipTracks_, poseTracks_;
  bool listsStale_ = true;
  std::vector<std::uint32_t> gone_;  // tracks whose object is gone, freed once no frame holds them
  // Each clip segment recorded, in time order: once the ring's oldest frame passes its start, the
  // segments before it in its track are dropped. Only those tracks are looked at in a frame, not
  // the whole crowd.
  struct SegmentStart {
    float start;
    std::uint32_t track;
  };
  std::deque<SegmentStart> segmentStarts_;
  // The crowd's tracks with their clip animations, parents and shown flags, used as they are
  // while no object has died or moved in the tree, no clip animation showed or hid, and no track
  // came or went since they were read: a thousand spectators' handles are not each asked every
  // sample.
  struct ClipRow {
    std::uint32_t track;
    bool active;
    ClipAnimation* anim;  // nullptr: gone (the object lives)
    const GameObject* parent;
  };
  std::vector<ClipRow> clipRows_;
  bool rowsStale_ = true;
  std::uint64_t rowsDeaths_ = 0, rowsActivity_ = 0;
  std::uint64_t rowsAliveThrough_ = 0;  // the newest frame at which every row's object lived
};

}  // namespace kb
