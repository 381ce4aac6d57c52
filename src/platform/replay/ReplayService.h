#pragma once
// The replay package: records every scene from its start (see ReplayRecording: the last 8 s at
// 30 samples per second) and plays the recording back on request while the live game goes on.
//
//   ReplayService::requestPlayback();   // what the game calls: begin from the start of the recording
//   if (auto* r = ReplayService::current()) r->playback();   // what the frontend and tests read
//
// beginPlayback() takes what the recording holds at that moment and shows its first frame at
// once; playback then advances with game time (it pauses with the game). Given the scene time of
// a moment to dwell on (the knockdown that decided a bout), the playback slows to a third of the
// pace around it: the live game's clock is not touched. A request during a
// playback starts it again from the start of the recording as it is then. When the last frame
// has been shown the playback ends and the view is live again. Loading a scene ends a playback.
//
// The playback view, for the renderer: while `playing()`, draw each ReplayObjectView's `ghost`
// in place of its `live` object (and that object's subtree), skipping views that are not
// `present` or not `active`; draw everything else live. In short: skip the live shapes for which
// hides(object) is true and draw ghostShapes() as well. A ghost is an inert copy (no behaviours
// run, no physics) of the recorded object, or, when that object no longer exists, of a
// registered template of the same name (or of the template it was copied from; for a character,
// of the first registered character template, or of the scene's template of that name). Its root
// and bones are posed to the recording at the playback time; its activeInHierarchy reads false, so
// the renderer uses `active` instead. The sparks of a posed copy's particle systems are those of
// its recorded time (ghostSparks()): live sparks are not part of the playback.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/replay/ReplayRecording.h"

namespace kb {

class ClipAnimation;
class ClipPlayback;
class Engine;
class Shape;

struct ReplayObjectView {
  std::string name;
  Handle<GameObject> live;        // the recorded object, while it exists
  GameObject* ghost = nullptr;    // the posed copy to draw; nullptr when nothing to copy from
  bool present = false;           // recorded at the playback time
  bool effect = false;            // a flash or sparks, recorded only while it showed
  bool active = false;
  Vec3 position{0.0f};            // world placement
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<std::string> bonePaths;  // relative to the object
  std::vector<Quat> boneRotations;     // local, one per bone path
  double since = 0.0;                  // scene time of its first recorded frame in the playback
};

struct ReplayPlayback {
  bool playing = false;
  double time = 0.0;    // seconds into the playback
  double length = 0.0;  // seconds of recording the playback covers
  double slowAround = -1.0;  // scene time the playback slows down around (none when negative)
  bool slowNow = false;      // playing at the slow pace at this moment
  std::vector<ReplayObjectView> objects;
};

class ReplayService : public EngineSystem {
 public:
  explicit ReplayService(Engine& engine, double seconds = 8.0, int samplesPerSecond = 30);
  ~ReplayService() override;

  // The running engine's replay service, if one is installed.
  static ReplayService* current();
  // Begins playback from the start on the running engine's service; nothing without one.
  static void requestPlayback(double slowAround = -1.0);

  // A template playback may copy when a recorded object no longer exists (this scene only).
  void registerTemplate(GameObject* tmpl);
  std::vector<GameObject*> templates() const;

  // `slowAround`: the scene time of a moment to show in slow motion (negative: none).
  void beginPlayback(double slowAround = -1.0);
  // How fast the playback runs through the recording at recorded scene time `t`.
  static double paceAt(double t, double slowAround);
  // Ends a running playback at once: the view returns to live play (a player's skip).
  void skipPlayback() { endPlayback(); }
  bool playing() const { return view_.playing; }
  const ReplayPlayback& playback() const { return view_; }
  // Whether the playback draws `object` (a live scene object) from the recording instead.
  bool hides(const GameObject& object) const;
  // The shapes of the posed ghosts that are shown at the playback time.
  std::vector<const Shape*> ghostShapes() const;
  // The sparks of the posed copies at the playback time.
  std::vector<ParticleSystem::Spark> ghostSparks() const;
  std::size_t playbacksBegun() const { return begun_; }
  // Whether the crowd's ghosts are made ahead of a playback, a few a frame (on unless switched
  // off; off, every ghost is copied in the frame that begins the playback, as the ready ones would
  // be, and the ready ones are let go).
  void setGhostsAhead(bool on);

  const ReplayRecording& recording() const { return recording_; }
  // Memory of the recording and of the playback's copy of it.
  std::size_t bytesUsed() const { return recording_.bytesUsed() + clip_.bytesUsed(); }

  void animate(double dt) override;
  void sceneLoaded(Scene& scene) override;
  void sceneUnloading(Scene& scene) override;

 private:
  void endPlayback();
  void pose();
  // A prop recorded by its clips, posed from them.
  void posePropByClips(std::uint32_t track, double at, ReplayObjectView& view);
  GameObject* ghostSource(const ReplayTrack& track) const;
  std::unique_ptr<GameObject> copyGhost(const ReplayTrack& track, GameObject& source) const;

  // Ghosts of the crowd's props made ahead of a playback, a few a frame while none runs, so that
  // the start of one with a thousand spectators does not copy every prop and bind its bones in
  // the frame that asks for it. Each is a copy of its live prop with the bones bound as the
  // playback's first pose binds them; the start takes it only while the prop still has the
  // objects it was copied with, copies the prop's clip animation fields again if what it plays
  // changed since, and poses every ghost at once as it would a fresh copy. A playback's ending
  // keeps its crowd ghosts for the next one.
  struct ReadyGhost {
    Handle<GameObject> source;
    std::size_t objects = 0;     // the prop's objects when it was copied
    std::uint32_t revision = 0;  // its clip animation's changes then
    std::unique_ptr<GameObject> ghost;
    ClipAnimation* ghostAnim = nullptr;  // the copy's clip animation
    PoseBinding bones;
  };
  void prepareGhosts();
  std::unique_ptr<GameObject> takeReadyGhost(std::uint32_t track, const ReplayTrack& t, GameObject& source);
  void keepReadyGhosts();
  // The ready ghosts of a scene that is going, freed a few a frame rather than all in the frame
  // that loads the next scene (a thousand spectators' ghosts are some thousands of objects).
  void retireReadyGhosts();

  Engine& engine_;
  ReplayRecording recording_;
  ReplayRecording clip_;  // what the playback shows
  ReplayPlayback view_;
  std::vector<std::unique_ptr<GameObject>> ghosts_;
  std::vector<std::vector<GameObject*>> ghostBones_;  // per view object
  std::vector<int> viewOfTrack_;                      // clip track -> view object, -1 none
  std::vector<Handle<GameObject>> templates_;
  std::vector<ReadyGhost> ready_;  // by recording track
  std::size_t readyCursor_ = 0;
  bool ghostsAhead_ = true;
  std::vector<std::unique_ptr<GameObject>> retired_;
  struct GhostOrigin {
    std::uint32_t track = 0;      // the clip track the ghost was made for
    std::size_t objects = 0;      // its prop's objects then (crowd ghosts)
    std::uint32_t revision = 0;   // its prop's clip animation changes then
  };
  std::vector<GhostOrigin> ghostOrigins_;  // one per ghosts_ entry
  std::vector<const ClipPlayback*> livePlaybacks_;  // by track: the live prop's, as of livePlaybacksAt_
  std::uint64_t livePlaybacksAt_ = ~std::uint64_t{0};  // Object::deaths() then
  double nextSampleAt_ = 0.0;
  double nextScanAt_ = 0.0;
  std::size_t cursor_ = 0;
  std::uint64_t begunFrame_ = 0;
  std::size_t begun_ = 0;
};

}  // namespace kb
