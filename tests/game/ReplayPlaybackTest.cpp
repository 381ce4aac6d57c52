// The replays of a real bout show what happened: the recorded poses with the impact flashes and
// sparks of the recorded time, and nothing of the live moment frozen on the replayed fighters; the
// won bout's replay slows down around the deciding knockdown.
#include <algorithm>
#include <cstdio>

#include "GameFixture.h"
#include "platform/replay/ReplayService.h"
#include "platform/replay/ReplayTracked.h"
#include "support/Brawler.h"

namespace kb::test {
namespace {

// A recorded part (flash, burst) shown inside a character's replayed copy.
bool showsTrackedPart(const GameObject& o) {
  for (const auto& c : o.children()) {
    if (c->getComponent<ReplayTracked>() && c->activeSelf()) return true;
    if (showsTrackedPart(*c)) return true;
  }
  return false;
}

TEST_F(GameTest, TheKnockdownReplayShowsTheRecordedFlashesAndSparksOnly) {
  ASSERT_TRUE(engine->loadNow("Match1"));
  ReplayService* replay = engine->system<ReplayService>();
  ASSERT_NE(replay, nullptr);
  Brawler player(*engine);
  for (double t = 0; t < 200.0 && !replay->playing(); t += 1.0 / 60.0) player.frame();
  ASSERT_TRUE(replay->playing()) << "a knockdown brought the replay";
  int frames = 0, withFlash = 0, withSparks = 0, frozen = 0;
  while (replay->playing()) {
    bool flash = false;
    for (const ReplayObjectView& v : replay->playback().objects) {
      if (v.effect && v.present && v.active && (v.name == "Flash" || v.name == "Burst")) flash = true;
      if (!v.effect && v.ghost && showsTrackedPart(*v.ghost)) ++frozen;
    }
    withFlash += flash;
    withSparks += !replay->ghostSparks().empty();
    ++frames;
    player.frame();
  }
  std::printf("[replay] %d frames, a flash in %d, sparks in %d\n", frames, withFlash, withSparks);
  EXPECT_GT(withFlash, 0) << "the flashes of the recorded blows are replayed";
  EXPECT_LT(withFlash, frames) << "a flash does not stay for the whole replay";
  EXPECT_GT(withSparks, 0) << "the sparks of the recorded blows are replayed";
  EXPECT_EQ(frozen, 0) << "no flash of the live moment rides on the replayed fighters";
}

TEST_F(GameTest, TheWonBoutsReplaySlowsDownAroundTheDecidingKnockdown) {
  ASSERT_EQ(play("Match1", false), 0) << printed.str();
  ReplayService* replay = engine->system<ReplayService>();
  // The panel's own calls replay the bout again; one of those playbacks from its start.
  for (int i = 0; i < 600 && !(replay->playing() && replay->playback().time < 0.1); ++i) engine->frame(1.0 / 60.0);
  ASSERT_TRUE(replay->playing());
  ASSERT_GE(replay->playback().slowAround, 0.0);
  int frames = 0, slow = 0;
  const double length = replay->playback().length;
  while (replay->playing() && frames < 60 * 30) {
    slow += replay->playback().slowNow;
    ++frames;
    engine->frame(1.0 / 60.0);
  }
  std::printf("[replay] %.1f s of recording played in %d frames, %d of them slowed\n", length, frames, slow);
  EXPECT_GT(slow, 60) << "over a second of slow motion";
  EXPECT_GT(frames, static_cast<int>(length * 60) + 40) << "the slow part makes the playback longer than the recording";
}

}  // namespace
}  // namespace kb::test
