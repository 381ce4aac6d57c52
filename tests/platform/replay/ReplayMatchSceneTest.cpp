// The replay's recording of the real first match (two rigged fighters and a clip-animated crowd):
// at most 32 KB per recorded second, the same however long the bout runs, and a playback that
// still shows every recorded fighter and spectator posed.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "game_registry.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/replay/ReplayService.h"
#include "soak/BoutDriver.h"

namespace kb {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr double kBudgetPerSecond = 32.0 * 1024.0;

void run(Engine& e, double seconds) {
  for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) e.frame(kDt);
}

TEST(ReplayMatchScene, RecordsAtMost32KBASecondAndStaysFlat) {
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  auto* replay = engine->system<ReplayService>();
  ASSERT_NE(replay, nullptr);
  run(*engine, 20.0);
  const ReplayRecording& rec = replay->recording();
  ASSERT_NEAR(rec.duration(), rec.seconds(), 0.05);
  // The fighters with their bones and the crowd are all recorded, not left out to save room.
  std::size_t rigged = 0, bones = 0, byClips = 0;
  for (const auto& t : rec.tracks())
    if (t.inUse && t.rigged) ++rigged, bones += t.bones.size(), byClips += t.crowd.byClips;
  EXPECT_GE(rigged, 34u);
  EXPECT_GE(bones, 50u);    // the fighters'
  EXPECT_GE(byClips, 32u);  // the crowd, by its clips
  const double perSecond = static_cast<double>(rec.bytesUsed()) / rec.seconds();
  RecordProperty("bytes_per_recorded_second", static_cast<int>(perSecond));
  std::printf("replay recording of Match1: %.1f KB per recorded second (%zu tracks)\n", perSecond / 1024.0,
              rec.trackCount());
  EXPECT_LE(perSecond, kBudgetPerSecond);

  // Five more minutes of the same scene, with playbacks along the way: the recording holds no more.
  const std::size_t after20s = rec.bytesUsed();
  std::size_t most = after20s;
  for (int minute = 0; minute < 5; ++minute) {
    replay->beginPlayback();
    run(*engine, 60.0);
    most = std::max(most, rec.bytesUsed());
  }
  EXPECT_LE(most, after20s + after20s / 50);
  EXPECT_LE(static_cast<double>(most) / rec.seconds(), kBudgetPerSecond);
}

TEST(ReplayMatchScene, PlaybackPosesTheFightersAndTheCrowdThroughout) {
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  auto* replay = engine->system<ReplayService>();
  run(*engine, 10.0);
  replay->beginPlayback();
  ASSERT_TRUE(replay->playing());
  // Every frame of the playback shows every recorded object (the crowd is held by fewer frames);
  // impact flashes and sparks show only in the frames that saw them.
  int frames = 0;
  while (replay->playing()) {
    for (const auto& v : replay->playback().objects) {
      if (v.effect) continue;
      ASSERT_TRUE(v.present) << v.name << " at " << replay->playback().time;
      ASSERT_NE(v.ghost, nullptr) << v.name;
    }
    engine->frame(kDt);
    ++frames;
  }
  EXPECT_NEAR(frames, 8 * 60, 3);
}

// The crowd is recorded as the clips it plays and from what time, not as bone rotations, and the
// playback poses each spectator as it stood at that moment of the bout.
TEST(ReplayMatchScene, TheCrowdIsRecordedAsClipTimesAndReplayedAsItStood) {
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  auto* replay = engine->system<ReplayService>();
  GameObject* crowd = engine->scene().findByPath("Arena/Crowd");
  ASSERT_NE(crowd, nullptr);
  const auto spectators = crowd->getComponentsInChildren<ClipAnimation>(false);
  ASSERT_GE(spectators.size(), 2u);
  std::vector<GameObject*> watched{&spectators.front()->gameObject(), &spectators.back()->gameObject()};
  std::vector<std::vector<std::pair<double, Quat>>> lived(watched.size());
  for (int i = 0; i < 600; ++i) {
    engine->frame(kDt);
    for (std::size_t k = 0; k < watched.size(); ++k)
      lived[k].emplace_back(engine->time().time, watched[k]->child("hips/spine/head")->transform().localRotation);
  }
  const ReplayRecording& rec = replay->recording();
  std::size_t byClips = 0;
  for (const auto& t : rec.tracks()) {
    if (!t.inUse || !t.crowd.byClips) continue;
    ++byClips;
    EXPECT_TRUE(t.bonePaths.empty()) << t.name;
    ASSERT_FALSE(t.crowd.segments.empty()) << t.name;
    // Only the segment in force at the ring's oldest frame is kept of those begun before it.
    if (t.crowd.segments.size() > 1) {
      EXPECT_GT(t.crowd.segments[1].start, static_cast<float>(rec.frame(0).time)) << t.name;
    }
    for (const auto& seg : t.crowd.segments) {
      ASSERT_LT(seg.clip, rec.crowd().clipNames().size()) << t.name;
      EXPECT_GE(seg.clipTime, 0.0f);
    }
  }
  EXPECT_EQ(byClips, spectators.size());
  for (const auto& n : rec.crowd().clipNames())
    EXPECT_TRUE(n == "idle" || n == "applause" || n == "applause2" || n == "celebration" || n == "celebration2") << n;

  const double start = rec.frame(0).time;
  replay->beginPlayback();
  int compared = 0;
  while (replay->playing()) {
    const double at = start + replay->playback().time;
    for (const auto& v : replay->playback().objects)
      for (std::size_t k = 0; k < watched.size(); ++k) {
        if (v.live.get() != watched[k]) continue;
        ASSERT_TRUE(v.present && v.ghost);
        auto it = std::lower_bound(lived[k].begin(), lived[k].end(), at - 1e-6,
                                   [](const auto& e, double t) { return e.first < t; });
        if (it == lived[k].end()) continue;  // after the recording ended
        const Quat was = it->second, shown = v.ghost->child("hips/spine/head")->transform().localRotation;
        const float degrees = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(was, shown)))));
        EXPECT_LT(degrees, 4.0f) << v.name << " at " << at;
        ++compared;
      }
    engine->frame(kDt);
  }
  EXPECT_GT(compared, 2 * 400);
}

TEST(ReplayMatchScene, ASpectatorHiddenOrGoneMidBoutIsRecordedSo) {
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  const ReplayRecording& rec = engine->system<ReplayService>()->recording();
  const auto spectators = engine->scene().findByPath("Arena/Crowd")->getComponentsInChildren<ClipAnimation>(false);
  ASSERT_GE(spectators.size(), 2u);
  GameObject* hidden = &spectators[0]->gameObject();
  GameObject* gone = &spectators[1]->gameObject();
  for (int i = 0; i < 120; ++i) engine->frame(kDt);
  auto trackOf = [&](const GameObject* o) {
    for (std::size_t i = 0; i < rec.tracks().size(); ++i)
      if (rec.tracks()[i].object.get() == o) return i;
    return rec.tracks().size();
  };
  const std::size_t hiddenTrack = trackOf(hidden), goneTrack = trackOf(gone);
  ASSERT_LT(hiddenTrack, rec.tracks().size());
  ASSERT_LT(goneTrack, rec.tracks().size());
  hidden->parent()->setActive(false);  // its seat
  for (int i = 0; i < 30; ++i) engine->frame(kDt);
  EXPECT_FALSE(rec.tracks()[hiddenTrack].crowd.segments.back().active);
  engine->destroy(*gone);
  for (int i = 0; i < 60; ++i) engine->frame(kDt);
  EXPECT_TRUE(rec.tracks()[goneTrack].crowd.byClips) << "kept while the ring holds it";
  for (int i = 0; i < 9 * 60; ++i) engine->frame(kDt);
  EXPECT_FALSE(rec.tracks()[goneTrack].crowd.byClips) << "freed once no frame holds it";
}

// What a playback shows, frame by frame: each recorded object's view and every object of its ghost.
std::vector<std::string> playbackFrames(bool ghostsAhead) {
  Random::seed(1);
  soak::BoutDriver bout("Match1", 200);
  auto* replay = bout.engine().system<ReplayService>();
  replay->setGhostsAhead(ghostsAhead);
  bout.run(10.0);
  std::vector<std::string> frames;
  auto shown = [&] {
    std::ostringstream out;
    out.precision(9);
    auto put = [&](const auto& v) {
      for (int i = 0; i < v.length(); ++i) out << v[i] << ",";
    };
    // At a playback's first frame, the ghosts' components too, field by field.
    const bool fields = replay->playback().time == 0.0;
    std::function<void(const GameObject&)> tree = [&](const GameObject& o) {
      const Transform& t = o.transform();
      out << o.name << (o.activeSelf() ? "+" : "-");
      put(t.localPosition), put(t.localRotation), put(t.localScale);
      for (const auto& c : o.components())
        if (fields && c->type())
          for (const auto& f : c->type()->fields)
            if (!f.isStatic) out << f.name << "=" << f.get(c->type()->self(c.get())).dump() << ",";
      out << ";";
      for (const auto& c : o.children()) tree(*c);
    };
    for (const auto& v : replay->playback().objects) {
      out << v.name << (v.present ? " p" : " -") << (v.active ? "a " : "- ");
      put(v.position), put(v.rotation);
      if (v.ghost) tree(*v.ghost);
      out << "\n";
    }
    out << replay->ghostShapes().size();
    frames.push_back(out.str());
  };
  // A playback, begun again in the middle, as the referee's requests after a won bout do.
  for (int playback = 0; playback < 2; ++playback) {
    replay->beginPlayback(playback ? 12.0 : -1.0);
    for (int f = 0; f < 90 && replay->playing(); ++f) {
      shown();
      bout.frame();
    }
  }
  return frames;
}

// The crowd's ghosts are copied a few a frame before a playback asks for them (a thousand
// spectators copied and bound in one frame were a hitch): what the playback shows is the same,
// object for object and frame for frame, as with every ghost copied at the playback's start.
TEST(ReplayMatchScene, GhostsMadeAheadShowWhatCopiesMadeAtTheStartShow) {
  const std::vector<std::string> ahead = playbackFrames(true);
  const std::vector<std::string> atStart = playbackFrames(false);
  ASSERT_EQ(ahead.size(), 180u);
  ASSERT_EQ(ahead.size(), atStart.size());
  for (std::size_t f = 0; f < ahead.size(); ++f) {
    std::istringstream a(ahead[f]), b(atStart[f]);
    std::string la, lb;
    for (int line = 0; std::getline(a, la) && std::getline(b, lb); ++line) ASSERT_EQ(la, lb) << "frame " << f << ", object " << line;
    ASSERT_EQ(ahead[f].size(), atStart[f].size()) << "frame " << f;
  }
}

TEST(ReplayMatchScene, ARotationPacksInFourBytesWithinAQuarterOfADegree) {
  static_assert(sizeof(PackedQuat) == 4);
  const Quat cases[] = {Quat(1.0f, 0.0f, 0.0f, 0.0f),
                        glm::angleAxis(glm::radians(90.0f), kUp),
                        glm::angleAxis(glm::radians(-179.0f), glm::normalize(Vec3(1.0f, 2.0f, -3.0f))),
                        glm::angleAxis(glm::radians(33.0f), Vec3(1.0f, 0.0f, 0.0f)),
                        Quat(-0.5f, 0.5f, -0.5f, 0.5f),
                        glm::normalize(Quat(0.1f, -0.7f, 0.7f, 0.05f))};
  for (const Quat& q : cases) {
    const Quat back = PackedQuat::pack(q).unpack();
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(q, back)))));
    EXPECT_LT(angle, 0.25f) << q.w << " " << q.x << " " << q.y << " " << q.z;
  }
  const Quat id = PackedQuat{}.unpack();
  EXPECT_FLOAT_EQ(std::abs(id.w), 1.0f);
}

}  // namespace
}  // namespace kb
