#include "platform/replay/ReplayRecording.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/core/LiveList.h"
#include "platform/core/Scene.h"
#include "platform/physics/RigidBody.h"
#include "platform/replay/ReplayTracked.h"

namespace kb {

namespace {
constexpr float kSmallest = 0.70710678f;  // no component but the largest exceeds 1/sqrt(2)
constexpr std::size_t kMaxTracks = 0xFFFF;
constexpr std::size_t kMaxBones = 0x7FFF;

// Rounds half away from zero, as std::lround does, without a library call per component (the
// recording packs every fighter bone it samples); exact, since a float below 512 plus a half is
// exact in a double. A component that is not a number packs as 0.
long roundComponent(float v) {
  const double d = v;
  if (d >= 0.0) return static_cast<long>(d + 0.5);
  if (d < 0.0) return -static_cast<long>(-d + 0.5);
  return 0;
}
std::uint32_t packComponent(float v) {
  return static_cast<std::uint32_t>(roundComponent(std::clamp(v / kSmallest, -1.0f, 1.0f) * 511.0f) + 511);
}
float unpackComponent(std::uint32_t v) { return (static_cast<float>(v & 1023u) - 511.0f) / 511.0f * kSmallest; }
}  // namespace

PackedQuat PackedQuat::pack(const Quat& q) {
  Quat n = glm::normalize(q);
  if (!std::isfinite(n.w)) n = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const float c[4] = {n.x, n.y, n.z, n.w};
  int big = 0;
  for (int i = 1; i < 4; ++i)
    if (std::abs(c[i]) > std::abs(c[big])) big = i;
  const float sign = c[big] < 0.0f ? -1.0f : 1.0f;  // q and -q are the same rotation
  std::uint32_t bits = static_cast<std::uint32_t>(big) << 30;
  int shift = 20;
  for (int i = 0; i < 4; ++i) {
    if (i == big) continue;
    bits |= packComponent(sign * c[i]) << shift;
    shift -= 10;
  }
  return PackedQuat{bits};
}

Quat PackedQuat::unpack() const {
  const int big = static_cast<int>(bits >> 30);
  float c[4];
  float sum = 0.0f;
  int shift = 20;
  for (int i = 0; i < 4; ++i) {
    if (i == big) continue;
    c[i] = unpackComponent(bits >> shift);
    sum += c[i] * c[i];
    shift -= 10;
  }
  c[big] = std::sqrt(std::max(0.0f, 1.0f - sum));
  return glm::normalize(Quat(c[3], c[0], c[1], c[2]));
}

ReplayRecording::ReplayRecording(double seconds, int samplesPerSecond)
    : seconds_(seconds), rate_(std::max(1, samplesPerSecond)) {
  ring_.resize(static_cast<std::size_t>(std::max(1.0, std::ceil(seconds_ * rate_))) + 1);
}

void ReplayRecording::clear() {
  for (auto& f : ring_) {
    f.samples.clear();
    f.bones.clear();
  }
  head_ = count_ = 0;
  written_ = 0;  // a new scene's first frame holds the props too
  tracks_.clear();
  freeTracks_.clear();
  byObject_.clear();
  crowd_ = ReplayCrowd{};
  clipTracks_.clear();
  poseTracks_.clear();
  listsStale_ = true;
  gone_.clear();
  segmentStarts_.clear();
  clipRows_.clear();
  rowsStale_ = true;
  rowsAliveThrough_ = 0;
}

void ReplayRecording::refreshLists() {
  if (!listsStale_) return;
  listsStale_ = false;
  rowsStale_ = true;
  clipTracks_.clear();
  poseTracks_.clear();
  for (std::uint32_t i = 0; i < tracks_.size(); ++i)
    if (tracks_[i].inUse) (tracks_[i].crowd.byClips ? clipTracks_ : poseTracks_).push_back(i);
}

void ReplayRecording::noteGone(std::uint32_t track) {
  ReplayTrack& t = tracks_[track];
  if (t.goneListed) return;
  t.goneListed = true;
  gone_.push_back(track);
}

std::size_t ReplayRecording::trackCount() const {
  return static_cast<std::size_t>(std::count_if(tracks_.begin(), tracks_.end(), [](const ReplayTrack& t) { return t.inUse; }));
}

double ReplayRecording::duration() const { return count_ < 2 ? 0.0 : frame(count_ - 1).time - frame(0).time; }

std::uint32_t ReplayRecording::newTrack() {
  if (!freeTracks_.empty()) {
    const std::uint32_t i = freeTracks_.back();
    freeTracks_.pop_back();
    return i;
  }
  // The table grows by an eighth, not by doubling: a crowd of a thousand is a thousand tracks of
  // 280 bytes, and doubling past 1,024 would keep room for another thousand it never uses.
  if (tracks_.size() == tracks_.capacity()) tracks_.reserve(tracks_.size() + tracks_.size() / 8 + 16);
  tracks_.emplace_back();
  return static_cast<std::uint32_t>(tracks_.size() - 1);
}

bool ReplayRecording::insideCharacter(const GameObject& o) const {
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    auto it = byObject_.find(p);
    if (it != byObject_.end() && tracks_[it->second].rigged && tracks_[it->second].object.get() == p) return true;
  }
  return false;
}

void ReplayRecording::track(GameObject& object, bool rigged, int every) {
  if (auto it = byObject_.find(&object); it != byObject_.end() && tracks_[it->second].object.get() == &object) return;
  if (freeTracks_.empty() && tracks_.size() >= kMaxTracks) return;  // a sample names its track in 16 bits
  const std::uint32_t i = newTrack();
  ReplayTrack& t = tracks_[i];
  t = ReplayTrack{};
  t.object = &object;
  t.name = object.name;
  for (const GameObject* p = &object; p; p = p->parent())
    if (!p->templateName().empty()) {
      t.templateName = p->templateName();
      break;
    }
  t.rigged = rigged;
  t.inUse = true;
  t.every = std::max(1, every);
  t.lastFrame = written_;
  listsStale_ = true;
  if (rigged && ReplayCrowd::recordsByClips(object)) {
    ReplayCrowd::start(t.crowd, object);
  } else if (rigged) {
    std::function<void(GameObject&, const std::string&)> walk = [&](GameObject& o, const std::string& prefix) {
      for (const auto& c : o.children()) {
        if (t.bones.size() >= kMaxBones) return;
        if (c->getComponent<ReplayTracked>()) continue;  // recorded on its own
        const std::string path = prefix.empty() ? c->name : prefix + "/" + c->name;
        t.bonePaths.push_back(path);
        t.bones.emplace_back(c.get());
        walk(*c, path);
      }
    };
    walk(object, "");
  }
  byObject_[&object] = i;
}

void ReplayRecording::discover(Scene& scene) {
  for (Animator* a : LiveList<Animator>::all())
    if (a->alive() && a->gameObject().scene() == &scene) track(a->gameObject(), true);
  // Props from the animation's own list of them: a crowd of a thousand is not searched for.
  for (ClipAnimation* c : LiveList<ClipAnimation>::all()) {
    GameObject& o = c->gameObject();
    if (!c->alive() || o.scene() != &scene) continue;
    if (auto it = byObject_.find(&o); it != byObject_.end() && tracks_[it->second].object.get() == &o) continue;
    if (!insideCharacter(o)) track(o, true);
  }
  // Moving objects in scene order, which numbers their tracks; the scene is walked for them only
  // when the list of live bodies holds one not recorded yet (a bout has none).
  const auto untracked = [&](const RigidBody* b) {
    const GameObject& o = b->gameObject();
    if (o.scene() != &scene) return false;
    auto it = byObject_.find(&o);
    return (it == byObject_.end() || tracks_[it->second].object.get() != &o) && !insideCharacter(o);
  };
  const auto& bodies = LiveList<RigidBody>::all();
  if (std::any_of(bodies.begin(), bodies.end(), untracked))
    for (RigidBody* b : scene.findComponents<RigidBody>(true))
      if (!insideCharacter(b->gameObject())) track(b->gameObject(), false);
  discoverTracked();
}

void ReplayRecording::discoverTracked() {
  // From the first frame they are seen: a burst of sparks lasts less than a scan's interval.
  for (ReplayTracked* r : ReplayTracked::live()) {
    GameObject& o = r->gameObject();
    if (!o.activeInHierarchy()) continue;
    track(o, false);
    if (auto it = byObject_.find(&o); it != byObject_.end()) tracks_[it->second].effect = true;
  }
}

void ReplayRecording::sample(double time) {
  ReplayFrame* f;
  if (count_ < ring_.size()) {
    f = &ring_[(head_ + count_) % ring_.size()];
    ++count_;
  } else {
    f = &ring_[head_];  // the oldest frame's storage becomes the newest frame
    head_ = (head_ + 1) % ring_.size();
  }
  ++written_;
  f->time = time;
  f->samples.clear();
  f->bones.clear();
  // Room for exactly what this frame holds. Frames with and without the props take turns in each
  // slot of the ring, so a slot that held more than it now needs gives the rest back.
  refreshLists();
  const auto due = [&](const ReplayTrack& t) {
    return t.object.get() && (written_ - 1) % static_cast<std::uint64_t>(t.every) == 0;
  };
  recordClips(time);
  std::size_t samples = 0, bones = 0;
  for (std::uint32_t i : poseTracks_) {
    const ReplayTrack& t = tracks_[i];
    if (!t.object.get()) noteGone(i);
    else if (due(t)) ++samples, bones += t.bones.size();
  }
  if (f->samples.capacity() > samples) std::vector<ReplaySample>().swap(f->samples);
  if (f->bones.capacity() > bones) std::vector<PackedQuat>().swap(f->bones);
  f->samples.reserve(samples);
  f->bones.reserve(bones);
  for (std::uint32_t i : poseTracks_) {
    ReplayTrack& t = tracks_[i];
    if (!due(t)) continue;
    GameObject* o = t.object.get();
    ReplaySample s;
    s.track = i;
    s.active = o->activeInHierarchy();
    s.position = o->transform().position();
    s.rotation = PackedQuat::pack(o->transform().rotation());
    s.firstBone = static_cast<std::uint32_t>(f->bones.size());
    s.boneCount = static_cast<std::uint32_t>(t.bones.size());
    for (const auto& b : t.bones) {
      const GameObject* bone = b.get();
      f->bones.push_back(bone ? PackedQuat::pack(bone->transform().localRotation) : PackedQuat{});
    }
    f->samples.push_back(s);
    t.lastFrame = written_;
  }
  prune();
}

const ReplaySample* ReplayRecording::find(std::size_t i, std::uint32_t track) const {
  if (i >= count_) return nullptr;
  const auto& samples = frame(i).samples;
  auto it = std::lower_bound(samples.begin(), samples.end(), track,
                             [](const ReplaySample& s, std::uint32_t t) { return s.track < t; });
  return it != samples.end() && it->track == track ? &*it : nullptr;
}

void ReplayRecording::recordClips(double time) {
  const std::uint64_t deaths = Object::deaths(), activity = ClipAnimation::shownChanges() + GameObject::treeChanges();
  if (rowsStale_ || deaths != rowsDeaths_) {
    // Each row's object lived through rowsAliveThrough_; a track whose object is gone keeps that
    // as its last frame, the others take this one.
    for (const ClipRow& r : clipRows_)
      tracks_[r.track].lastFrame = std::max(tracks_[r.track].lastFrame, rowsAliveThrough_);
    clipRows_.clear();
    clipRows_.reserve(clipTracks_.size());
    for (std::uint32_t i : clipTracks_) {
      ReplayTrack& t = tracks_[i];
      GameObject* o = t.object.get();
      if (!o) {
        noteGone(i);
        continue;
      }
      t.lastFrame = written_;
      clipRows_.push_back({i, o->activeInHierarchy(), t.crowd.anim.get(), o->parent()});
    }
    rowsStale_ = false;
    rowsDeaths_ = deaths;
    rowsActivity_ = activity;
  } else if (activity != rowsActivity_) {
    rowsActivity_ = activity;
    for (ClipRow& r : clipRows_) {
      if (!r.anim) continue;
      const GameObject& o = r.anim->gameObject();  // the track's object: its own clip animation
      r.parent = o.parent();
      r.active = o.activeInHierarchy();
    }
  }
  rowsAliveThrough_ = written_;
  for (const ClipRow& r : clipRows_) {
    ReplayTrack& t = tracks_[r.track];
    if (r.anim && crowd_.record(t.crowd, r.anim->gameObject(), r.anim, r.parent, r.active, time))
      segmentStarts_.push_back({t.crowd.segments.back().start, r.track});
  }
}

void ReplayRecording::prune() {
  const std::uint64_t oldest = written_ - count_ + 1;
  const double oldestTime = frame(0).time;
  // A prop's segments that ended before the oldest frame.
  while (!segmentStarts_.empty() && segmentStarts_.front().start <= static_cast<float>(oldestTime)) {
    const std::uint32_t i = segmentStarts_.front().track;
    segmentStarts_.pop_front();
    if (i < tracks_.size() && tracks_[i].crowd.byClips) ReplayCrowd::prune(tracks_[i].crowd, oldestTime);
  }
  // A track whose object is gone is kept while some frame in the ring still samples it.
  if (gone_.empty()) return;
  std::sort(gone_.begin(), gone_.end());  // freed lowest first
  std::size_t kept = 0;
  for (std::uint32_t i : gone_) {
    ReplayTrack& t = tracks_[i];
    if (t.lastFrame >= oldest) {
      gone_[kept++] = i;
      continue;
    }
    if (auto it = byObject_.find(t.object.address()); it != byObject_.end() && it->second == i) byObject_.erase(it);
    t = ReplayTrack{};
    freeTracks_.push_back(i);
    listsStale_ = true;
  }
  gone_.resize(kept);
}

std::size_t ReplayRecording::bytesUsed() const {
  std::size_t bytes = ring_.capacity() * sizeof(ReplayFrame);
  for (const auto& f : ring_)
    bytes += f.samples.capacity() * sizeof(ReplaySample) + f.bones.capacity() * sizeof(PackedQuat);
  bytes += tracks_.capacity() * sizeof(ReplayTrack) + freeTracks_.capacity() * sizeof(std::uint32_t);
  for (const auto& t : tracks_) {
    bytes += t.name.capacity() + t.templateName.capacity();
    bytes += t.bonePaths.capacity() * sizeof(std::string) + t.bones.capacity() * sizeof(Handle<GameObject>);
    for (const auto& p : t.bonePaths) bytes += p.capacity();
    bytes += crowd_.bytesUsed(t.crowd);
  }
  bytes += crowd_.bytesUsed();
  bytes += clipRows_.capacity() * sizeof(ClipRow);
  bytes += (clipTracks_.capacity() + poseTracks_.capacity() + gone_.capacity()) * sizeof(std::uint32_t) +
           segmentStarts_.size() * sizeof(SegmentStart);
  bytes += byObject_.size() * (sizeof(void*) * 2 + sizeof(std::uint32_t) + sizeof(void*)) +
           byObject_.bucket_count() * sizeof(void*);
  return bytes;
}

}  // namespace kb
