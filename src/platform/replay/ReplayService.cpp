/*
 * Samples the running scene into recording_ at a fixed rate and, on request, plays a frozen copy
 * of it (clip_) back on ghosts. animate() drives both halves: it scans for new objects, samples
 * when due, then either prepares crowd ghosts or advances view_.time and calls pose(). Crowd
 * ghosts go round between playbacks: ready_ supplies them at the start, ghosts_ owns them while
 * playing, endPlayback() hands the reusable ones back, and a scene change moves them to retired_
 * to be freed gradually. Ready ghosts and views are found by track index, so clip_ has to be
 * copied from recording_ before a ready ghost is taken.
 */
#include "platform/replay/ReplayService.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/anim/Shape.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"
#include "platform/replay/ReplayTracked.h"

namespace kb {
namespace {
constexpr double kScanInterval = 1.0;  // how soon a newly created object starts to be recorded
// The slow motion: a third of the pace from a second before the moment to half a second after.
constexpr double kSlowBefore = 1.0, kSlowAfter = 0.5, kSlowPace = 1.0 / 3.0;
// Ready ghosts: tracks looked at a frame while no playback runs, and at most as many copied.
constexpr int kReadyLooks = 16;
// Ghosts of a scene that has gone, freed a frame.
constexpr int kRetiredPerFrame = 32;

// The objects a copy of `o` holds (those not destroyed or on their way out).
std::size_t copiedObjects(const GameObject& o) {
  // Starts at one for `o` itself. A prop with two children, one of them marked for destruction,
  // counts 2. takeReadyGhost() compares this number to tell whether a ghost still matches its
  // prop.
  std::size_t n = 1;
  for (const auto& c : o.children())
    if (c->alive() && !c->destroyRequested()) n += copiedObjects(*c);
  return n;
}

// What a character's copy leaves out: the parts recorded on their own.
void hideTrackedParts(GameObject& o) {
  for (const auto& c : o.children()) {
    // The recursion stops at a tracked part, since hiding it hides its whole subtree. Left shown,
    // the part would be drawn here and again as the ghost of its own track.
    if (c->getComponent<ReplayTracked>()) c->setActive(false);
    else hideTrackedParts(*c);
  }
}
}

ReplayService::ReplayService(Engine& engine, double seconds, int samplesPerSecond)
    : engine_(engine), recording_(seconds, samplesPerSecond), clip_(seconds, samplesPerSecond) {
  // Both clocks start at the present, so the first animate() scans and samples at once.
  nextSampleAt_ = nextScanAt_ = engine_.time().time;
}

ReplayService::~ReplayService() = default;

ReplayService* ReplayService::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<ReplayService>() : nullptr;
}

void ReplayService::requestPlayback(double slowAround) {
  if (ReplayService* r = current()) r->beginPlayback(slowAround);
}

double ReplayService::paceAt(double t, double slowAround) {
  if (slowAround < 0.0) return 1.0;
  // Both ends are inclusive. With slowAround at 20.0 the slow stretch runs from 19.0 to 20.5, and
  // those 1.5 recorded seconds take 4.5 seconds to play.
  return t >= slowAround - kSlowBefore && t <= slowAround + kSlowAfter ? kSlowPace : 1.0;
}

void ReplayService::registerTemplate(GameObject* tmpl) {
  if (!tmpl) return;
  // Registering the same object twice has no effect. Handles of destroyed templates stay in the
  // list, and templates() filters them out.
  for (const auto& t : templates_)
    if (t.get() == tmpl) return;
  templates_.emplace_back(tmpl);
}

std::vector<GameObject*> ReplayService::templates() const {
  std::vector<GameObject*> out;
  for (const auto& t : templates_)
    if (GameObject* o = t.get()) out.push_back(o);
  return out;
}

void ReplayService::sceneLoaded(Scene&) {
  // The order matters: endPlayback() may move crowd ghosts into ready_, and retireReadyGhosts()
  // then empties it. The other way round, ghosts of the old scene would stay in ready_.
  endPlayback();
  retireReadyGhosts();
  recording_.clear();
  nextSampleAt_ = nextScanAt_ = engine_.time().time;
}

void ReplayService::sceneUnloading(Scene&) {
  endPlayback();
  retireReadyGhosts();
  // Templates are dropped here and not in sceneLoaded(), so one registered before sceneLoaded()
  // runs keeps its place.
  templates_.clear();
}

GameObject* ReplayService::ghostSource(const ReplayTrack& track) const {
  if (GameObject* o = track.object.get()) return o;
  const std::vector<GameObject*> all = templates();
  for (GameObject* t : all)
    if (t->name == track.name || (!track.templateName.empty() && t->templateName() == track.templateName)) return t;
  if (track.rigged)
    for (GameObject* t : all)
      if (t->getComponent<Animator>()) return t;
  // An effect copied from one of the scene's templates (a burst of sparks) that is gone by now.
  if (!track.templateName.empty()) return engine_.scene().templateNamed(track.templateName);
  // With no source the track still gets a view with its recorded placement, but its ghost stays
  // null and nothing is drawn for it.
  return nullptr;
}

void ReplayService::beginPlayback(double slowAround) {
  // This has to come before clip_ is replaced: keeping the previous playback's ghosts reads the
  // old clip's tracks and bone bindings.
  endPlayback();
  ++begun_;
  // A full copy, because animate() goes on sampling into recording_ during the playback and would
  // overwrite the oldest frames.
  clip_ = recording_;
  if (clip_.frameCount() == 0) return;
  view_.playing = true;
  view_.time = 0.0;
  view_.length = clip_.duration();
  view_.slowAround = slowAround;
  cursor_ = 0;
  // animate() compares against this frame so as not to advance a playback in the frame it began,
  // and posePropByClips() uses it to pose every crowd ghost the first time.
  begunFrame_ = engine_.time().frame;
  viewOfTrack_.assign(clip_.tracks().size(), -1);
  // Each track's first sampled frame, from one pass over the frames (a crowd recorded by its clips
  // is in none of them).
  std::vector<double> firstSampled(clip_.tracks().size(), -1.0);
  std::vector<bool> sampled(clip_.tracks().size(), false);
  // Frames run oldest first, so the first hit for a track is its earliest sample.
  for (std::size_t f = 0; f < clip_.frameCount(); ++f)
    for (const ReplaySample& s : clip_.frame(f).samples)
      if (s.track < sampled.size() && !sampled[s.track]) {
        sampled[s.track] = true;
        firstSampled[s.track] = clip_.frame(f).time;
      }
  for (std::uint32_t i = 0; i < clip_.tracks().size(); ++i) {
    const ReplayTrack& t = clip_.tracks()[i];
    if (!t.inUse) continue;
    // Views are packed while tracks may have gaps: with tracks 0 and 2 in use, the table reads 0,
    // -1, 1.
    viewOfTrack_[i] = static_cast<int>(view_.objects.size());
    ReplayObjectView v;
    v.name = t.name;
    v.effect = t.effect;
    v.live = t.object;
    v.bonePaths = t.bonePaths;
    v.boneRotations.assign(t.bonePaths.size(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    std::vector<GameObject*> bones(t.bonePaths.size(), nullptr);
    if (sampled[i]) v.since = firstSampled[i];
    if (GameObject* source = ghostSource(t)) {
      // An object count of 0 marks a ghost that cannot be reused. It is filled in below only for a
      // crowd prop copied from its live object, and keepReadyGhosts() skips the rest.
      GhostOrigin origin{i, 0, 0};
      std::unique_ptr<GameObject> ghost = takeReadyGhost(i, t, *source);
      if (!ghost) ghost = copyGhost(t, *source);
      if (t.crowd.byClips && source == t.object.get()) {
        origin.objects = copiedObjects(*source);
        if (const ClipAnimation* anim = t.crowd.anim.get()) origin.revision = anim->revision();
      }
      ghosts_.push_back(std::move(ghost));
      ghostOrigins_.push_back(origin);
      // The view borrows the pointer and ghosts_ owns the object. Growing the vector moves only
      // the owning pointers, so the address stays good.
      v.ghost = ghosts_.back().get();
      for (std::size_t b = 0; b < t.bonePaths.size(); ++b) bones[b] = v.ghost->child(t.bonePaths[b]);
    }
    // Added even without a ghost, so that ghostBones_ lines up with view_.objects. ghosts_ and
    // ghostOrigins_ line up with each other instead, and can be shorter.
    ghostBones_.push_back(std::move(bones));
    view_.objects.push_back(std::move(v));
  }
  pose();
}

std::unique_ptr<GameObject> ReplayService::copyGhost(const ReplayTrack& track, GameObject& source) const {
  std::unique_ptr<GameObject> ghost = SceneBuilder::copy(source, nullptr);
  ghost->setActive(true);  // a template is kept hidden; the recording says when it shows
  if (track.rigged) hideTrackedParts(*ghost);
  return ghost;
}

std::unique_ptr<GameObject> ReplayService::takeReadyGhost(std::uint32_t track, const ReplayTrack& t, GameObject& source) {
  if (track >= ready_.size() || !t.crowd.byClips) return nullptr;
  ReadyGhost& r = ready_[track];
  // An entry kept from an earlier playback may sit under an index that has since passed to another
  // object, so the source itself is compared. A template never qualifies, only the live prop.
  if (!r.ghost || r.source.get() != &source || &source != t.object.get()) return nullptr;
  std::unique_ptr<GameObject> ghost;
  // If the prop had 5 objects when copied and has 6 now, the ghost is not used and the caller
  // makes a fresh copy.
  if (r.objects == copiedObjects(source)) {
    const ClipAnimation* live = t.crowd.anim.get();
    ClipAnimation* copied = r.ghostAnim;
    if (live && copied && live->revision() != r.revision) SceneBuilder::copyFields(*live, *copied);
    if (live && copied) {
      // The bindings go into the current clip's crowd, where pose() will look for them.
      clip_.crowd().adoptBinding(track, std::move(r.bones));
      ghost = std::move(r.ghost);
    }
  }
  // The entry is emptied whether or not its ghost was used, which also frees a ghost that no
  // longer matches.
  r = ReadyGhost{};
  return ghost;
}

void ReplayService::keepReadyGhosts() {
  if (!ghostsAhead_) return;
  for (std::size_t k = 0; k < ghosts_.size() && k < ghostOrigins_.size(); ++k) {
    const GhostOrigin& o = ghostOrigins_[k];
    if (o.track >= clip_.tracks().size() || !ghosts_[k]) continue;
    const ReplayTrack& t = clip_.tracks()[o.track];
    GameObject* source = t.object.get();
    if (!t.crowd.byClips || !source || o.objects == 0) continue;
    // Bindings must be taken before endPlayback() ends the crowd's playback. A ghost without one
    // is left in ghosts_ and freed there.
    PoseBinding bones = clip_.crowd().takeBinding(o.track);
    if (!bones.bound()) continue;
    if (ready_.size() <= o.track) ready_.resize(o.track + 1);
    // Looked up before the next statement moves the ghost out, after which ghosts_[k] is null.
    ClipAnimation* anim = ghosts_[k]->getComponent<ClipAnimation>();
    ready_[o.track] = ReadyGhost{Handle<GameObject>(source), o.objects, o.revision, std::move(ghosts_[k]), anim, std::move(bones)};
  }
}

void ReplayService::setGhostsAhead(bool on) {
  ghostsAhead_ = on;
  if (!on) retireReadyGhosts();
}

void ReplayService::retireReadyGhosts() {
  // Only ownership moves here. animate() frees 32 a frame, so a thousand ghosts take 32 frames to
  // go.
  for (ReadyGhost& r : ready_)
    if (r.ghost) retired_.push_back(std::move(r.ghost));
  ready_.clear();
  readyCursor_ = 0;
}

void ReplayService::prepareGhosts() {
  const auto& tracks = recording_.tracks();
  if (tracks.empty()) return;
  if (ready_.size() < tracks.size()) ready_.resize(tracks.size());
  for (int looked = 0; looked < kReadyLooks; ++looked) {
    // The cursor carries on from frame to frame: with 1000 tracks, a full round takes 63 frames.
    // With fewer than 16 tracks some are looked at twice in a frame, which costs little once their
    // ghosts are ready.
    const std::uint32_t i = static_cast<std::uint32_t>(readyCursor_++ % tracks.size());
    const ReplayTrack& t = tracks[i];
    ReadyGhost& r = ready_[i];
    GameObject* source = t.inUse && t.crowd.byClips ? t.object.get() : nullptr;
    // Only the source is compared here. Later changes to the prop's object count or clip animation
    // are dealt with in takeReadyGhost().
    if (r.ghost && r.source.get() == source) continue;
    if (!source || t.crowd.skeleton == 0xFFFF || !t.crowd.anim.get()) {
      // Most tracks are not the crowd's: their empty entries are left as they are.
      if (r.ghost || r.source.get() || r.bones.bound()) r = ReadyGhost{};
      continue;
    }
    ReadyGhost made{Handle<GameObject>(source), copiedObjects(*source), t.crowd.anim.get()->revision(), copyGhost(t, *source),
                    nullptr, PoseBinding{}};
    made.ghostAnim = made.ghost->getComponent<ClipAnimation>();
    // When binding fails, the new copy is dropped at the end of this pass and the track is tried
    // again on a later round.
    if (recording_.crowd().bindAhead(t.crowd, *made.ghost, made.bones)) r = std::move(made);
  }
}

bool ReplayService::hides(const GameObject& object) const {
  if (!view_.playing) return false;
  // Walking up the parents hides everything below a recorded object too. A view that is not
  // present still hides its live object.
  for (const GameObject* o = &object; o; o = o->parent())
    for (const auto& v : view_.objects)
      if (v.live.get() == o) return true;
  return false;
}

namespace {
void collectShown(const GameObject& o, std::vector<const Shape*>& out) {
  if (!o.activeSelf()) return;
  for (const Shape* s : o.getComponents<Shape>())
    if (s->visible) out.push_back(s);
  for (const auto& c : o.children()) collectShown(*c, out);
}
}  // namespace

std::vector<ParticleSystem::Spark> ReplayService::ghostSparks() const {
  std::vector<ParticleSystem::Spark> out;
  if (!view_.playing) return out;
  for (const auto& v : view_.objects) {
    if (!v.ghost || !v.present || !v.active) continue;
    for (const ParticleSystem* ps : v.ghost->getComponentsInChildren<ParticleSystem>(true))
      for (const ParticleSystem::Spark& s : ps->sparks()) out.push_back(s);
  }
  return out;
}

std::vector<const Shape*> ReplayService::ghostShapes() const {
  std::vector<const Shape*> out;
  if (!view_.playing) return out;
  for (const auto& v : view_.objects) {
    if (!v.ghost || !v.present || !v.active) continue;
    // The root's shapes are taken without asking its own active flag, because the recorded
    // v.active has already decided that.
    for (const Shape* s : v.ghost->getComponents<Shape>())
      if (s->visible) out.push_back(s);
    for (const auto& c : v.ghost->children()) collectShown(*c, out);
  }
  return out;
}

void ReplayService::endPlayback() {
  livePlaybacks_.clear();
  // Forces a fresh lookup in the next playback, whose track indexes may mean other objects.
  livePlaybacksAt_ = ~std::uint64_t{0};
  // Must run before the lines below, which clear the origins, bindings and ghosts it reads.
  keepReadyGhosts();
  ghostOrigins_.clear();
  clip_.crowd().endPlayback();
  view_ = ReplayPlayback{};
  ghostBones_.clear();
  ghosts_.clear();
  viewOfTrack_.clear();
}

void ReplayService::pose() {
  const double start = clip_.frame(0).time;
  // Playback time counts from the oldest frame: if that was sampled at 12.0, half a second in is
  // scene time 12.5. cursor_ only moves forward, which is enough because view_.time never
  // decreases within a playback.
  const double at = start + view_.time;
  while (cursor_ + 1 < clip_.frameCount() && clip_.frame(cursor_ + 1).time <= at + 1e-9) ++cursor_;

  for (auto& v : view_.objects) v.present = false;
  for (std::uint32_t ti = 0; ti < viewOfTrack_.size(); ++ti) {
    const int vi = viewOfTrack_[ti];
    if (vi < 0) continue;
    if (clip_.tracks()[ti].crowd.byClips) {
      posePropByClips(ti, at, view_.objects[static_cast<std::size_t>(vi)]);
      continue;
    }
    // The newest frame at or before the playback time that holds the track, and the next one
    // after it: a prop is held only by every few frames. At the start of the ring a prop's first
    // sample stands in for the frames before it.
    const std::size_t every = static_cast<std::size_t>(std::max(1, clip_.tracks()[ti].every));
    const ReplaySample* s = nullptr;
    std::size_t fa = cursor_;
    // Example: a track sampled every 3rd frame, in frames 6 and 9, with the cursor at 7. This
    // finds 6, and the search below finds 9. The test against cursor_ keeps the unsigned
    // subtraction from wrapping.
    for (std::size_t back = 0; back < every && back <= cursor_ && !s; ++back)
      if ((s = clip_.find(cursor_ - back, ti))) fa = cursor_ - back;
    const ReplaySample* next = nullptr;
    std::size_t fb = fa;
    for (std::size_t k = fa + 1; k <= fa + every && k < clip_.frameCount() && !next; ++k)
      if ((next = clip_.find(k, ti))) fb = k;
    if (!s) {
      // Once cursor_ + 1 reaches `every`, a full stride has been searched, so a miss means the
      // track was not there. With a stride of 3, only cursor 0 or 1 may borrow a later sample.
      if (!next || cursor_ + 1 >= every) continue;  // not recorded at this time
      s = next, fa = fb, next = nullptr;
    }
    const double ta = clip_.frame(fa).time, tb = clip_.frame(fb).time;
    // Between samples at 10.0 and 10.1, a time of 10.025 gives 0.25. Without a later sample, t
    // stays 0 and the pose holds.
    const float t = next && tb > ta ? static_cast<float>(std::clamp((at - ta) / (tb - ta), 0.0, 1.0)) : 0.0f;
    const ReplayFrame& a = clip_.frame(fa);
    const ReplayFrame& b = clip_.frame(fb);
    ReplayObjectView& v = view_.objects[static_cast<std::size_t>(vi)];
    v.present = true;
    v.active = s->active;
    v.position = next ? glm::mix(s->position, next->position, t) : s->position;
    v.rotation = next ? slerp(s->rotation.unpack(), next->rotation.unpack(), t) : s->rotation.unpack();
    const std::size_t n = std::min<std::size_t>(s->boneCount, v.boneRotations.size());
    // If the bone count changed between the two samples, their bones cannot be paired, so the
    // earlier rotations are held while the root still blends.
    const bool boneMatch = next && next->boneCount == s->boneCount;
    for (std::size_t k = 0; k < n; ++k) {
      const Quat q0 = a.bones[s->firstBone + k].unpack();
      v.boneRotations[k] = boneMatch ? slerp(q0, b.bones[next->firstBone + k].unpack(), t) : q0;
    }
    if (v.ghost) {
      v.ghost->transform().localPosition = v.position;
      v.ghost->transform().localRotation = v.rotation;
      // A burst of sparks as it was that long after it began.
      for (ParticleSystem* ps : v.ghost->getComponentsInChildren<ParticleSystem>(true)) {
        if (!ps->playOnAwake) continue;
        // The burst is restarted for each pose and run forward from its first recorded frame:
        // begun at 12.0 and shown at 12.4, it advances 0.4 seconds.
        ps->play();
        ps->advance(static_cast<float>(at - v.since));
      }
      const auto& bones = ghostBones_[static_cast<std::size_t>(vi)];
      for (std::size_t k = 0; k < n; ++k)
        if (bones[k]) bones[k]->transform().localRotation = v.boneRotations[k];
    }
  }
}

void ReplayService::posePropByClips(std::uint32_t ti, double at, ReplayObjectView& view) {
  const ReplayTrack& track = clip_.tracks()[ti];
  // A far spectator's ghost is posed on the turns its live self is (the animation's detail level).
  // The live selves' playbacks are looked up again only when some object has died since.
  if (livePlaybacksAt_ != Object::deaths()) {
    livePlaybacksAt_ = Object::deaths();
    // The raw pointers are used only while the death count is unchanged. A track with no live clip
    // animation keeps nullptr and is posed every frame.
    livePlaybacks_.assign(clip_.tracks().size(), nullptr);
    for (std::size_t i = 0; i < clip_.tracks().size(); ++i)
      if (ClipAnimation* live = clip_.tracks()[i].crowd.anim.get()) livePlaybacks_[i] = &live->playback();
  }
  const ClipPlayback* live = ti < livePlaybacks_.size() ? livePlaybacks_[ti] : nullptr;
  const int every = live ? std::max(1, live->every) : 1;
  // The first pose of a playback poses every ghost, a ready one as a fresh copy.
  const bool first = engine_.time().frame == begunFrame_;
  const bool turn = first || ClipPlayback::onTurn(engine_.time().frame + ti, every);
  // Without a ghost the && stops before pose(), so the null pointer is not dereferenced and the
  // view is not present.
  view.present = view.ghost && clip_.crowd().pose(track.crowd, ti, at, turn, *view.ghost, view.position, view.rotation, view.active);
}

void ReplayService::animate(double dt) {
  for (int n = 0; n < kRetiredPerFrame && !retired_.empty(); ++n) retired_.pop_back();
  const double now = engine_.time().time;
  // Scanning comes before sampling so that objects found now are already in the frame sampled
  // below.
  if (now + 1e-9 >= nextScanAt_) {
    recording_.discover(engine_.scene());
    nextScanAt_ = now + kScanInterval;
  }
  if (now + 1e-9 >= nextSampleAt_) {
    recording_.discoverTracked();
    recording_.sample(now);
    const double interval = 1.0 / recording_.samplesPerSecond();
    // Adding to the due time keeps the average rate: at 30 a second, a sample due at 10.000 but
    // taken at 10.010 is followed by one due at 10.033. If the frame came at 10.200, the next is
    // due at 10.233.
    nextSampleAt_ += interval;
    if (nextSampleAt_ <= now) nextSampleAt_ = now + interval;  // after a long frame, don't catch up
  }
  if (!view_.playing && ghostsAhead_) prepareGhosts();
  if (!view_.playing || engine_.time().frame == begunFrame_) return;
  // The pace is taken at the time before this step, so the whole step uses one pace.
  const double pace = paceAt(clip_.frame(0).time + view_.time, view_.slowAround);
  view_.slowNow = pace < 1.0;
  view_.time += dt * pace;
  // The step that passes the end closes the playback without posing again.
  if (view_.time > view_.length + 1e-9) {
    endPlayback();
    return;
  }
  pose();
}

}  // namespace kb
