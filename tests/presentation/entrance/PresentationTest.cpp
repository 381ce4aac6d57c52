// Ring entrance, camera, crowd and effect lifetimes, driven frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "presentation/PresentationTypes.h"
#include "presentation/crowd/Audience.h"
#include "presentation/effects/Effects.h"
#include "presentation/entrance/RingInside.h"
#include "presentation/entrance/cameraCtrl.h"
#include "presentation/entrance/ringWalk.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// A catalogue with the sixteen match scenes, each an empty ring.
fs::path matchScenes() {
  // Made once per process, on the first call; the process id in the name keeps test processes that
  // run side by side out of each other's folder.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kb_matches_" + std::to_string(::getpid()));
    fs::create_directories(d / "scenes");
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before a catalogue reads them.
    for (int m = 1; m <= 16; ++m) std::ofstream(d / "scenes" / ("Match" + std::to_string(m) + ".json")) << R"({"objects":[]})";
    return d;
  }();
  return dir;
}

// Runs one entrance type in an engine of its own and pins the scene change to the exact frame. At
// 60 frames a second 11 s is 660 frames; counted from the start on frame 1, the match loads on
// frame 661. So 1 + 659 steps must still show the old scene and one more the new.
template <class Entrance>
void expectLoadsAfterElevenSeconds(const std::string& match) {
  test::TestEngine t{Catalogue(matchScenes())};
  Scene& s = t.newScene("enterRing");
  GameObject* fighter = s.createObject("Fighter");
  auto* anim = fighter->addComponent<Animator>();
  auto* e = s.createObject("Entrance")->template addComponent<Entrance>();
  e->anim = anim;
  t.step();  // start: 1/60 s
  EXPECT_TRUE(anim->isTriggerSet("RingWalk2"));
  t.step(659);  // 11 s after start less one frame
  // Asked through t rather than s, because the current scene is what changes.
  EXPECT_EQ(t.scene().name(), "enterRing");
  t.step();
  EXPECT_EQ(t.scene().name(), match);
}

// The number in the type is one behind the match: RingInside7 loads Match8, and the type without a
// number loads Match1. A few members are run in full; for RingInside14 only the static name is
// checked.
TEST(Entrance, EachMemberLoadsItsMatchElevenSecondsAfterItStarts) {
  registerPresentationTypes();
  expectLoadsAfterElevenSeconds<ringInside>("Match1");
  expectLoadsAfterElevenSeconds<RingInside1>("Match2");
  expectLoadsAfterElevenSeconds<RingInside7>("Match8");
  expectLoadsAfterElevenSeconds<RingInside15>("Match16");
  EXPECT_EQ(RingInside14::matchScene(), "Match15");
}

TEST(Entrance, RingWalkEntersTheRingThirtySecondsAfterStart) {
  registerPresentationTypes();
  test::TestEngine t;
  Scene& s = t.newScene("Corridor");
  auto* anim = s.createObject("Fighter")->addComponent<Animator>();
  auto* w = s.createObject("Walk")->addComponent<ringWalk>();
  w->anim = anim;
  t.step();
  EXPECT_TRUE(anim->isTriggerSet("ringWalk"));
  EXPECT_FALSE(anim->isTriggerSet("EnterRing"));
  // Looks a tenth of a second before and after the 30 s mark, so the trigger time is tested
  // without depending on the exact frame.
  t.run(29.9);
  EXPECT_FALSE(anim->isTriggerSet("EnterRing"));
  t.run(0.2);
  EXPECT_TRUE(anim->isTriggerSet("EnterRing"));
}

TEST(Entrance, CameraMovesAlongXOnlyOnce) {
  registerPresentationTypes();
  test::TestEngine t;
  Scene& s = t.newScene("Corridor");
  GameObject* player = s.createObject("Player");
  player->tag = "Player";
  player->transform().localPosition = {4, 1, -3};
  GameObject* cam = s.createObject("Camera");
  cam->transform().localPosition = {0, 2, -8};
  cam->addComponent<cameraCtrl>();
  t.step();
  // Only x comes from the player (4); y and z stay the camera's own 2 and -8.
  EXPECT_EQ(cam->transform().position(), (Vec3{4, 2, -8}));
  player->transform().localPosition = {9, 1, -3};
  // The player is now at 9, but the camera must stay at 4: it does not follow.
  t.step(10);
  EXPECT_EQ(cam->transform().position().x, 4.0f);
}

TEST(Crowd, EachSpectatorHoldsEachDrawnClipForItsDrawnTimeAndHiddenOnesStayStill) {
  registerPresentationTypes();
  // A fixed seed makes the drawn clips and holds the same on each run.
  Random::seed(7);
  test::TestEngine t;
  Scene& s = t.newScene("Match1");
  GameObject* root = s.createObject("Crowd");
  std::vector<ClipAnimation*> spectators;
  for (int i = 0; i < 40; ++i) spectators.push_back(s.createObject("S" + std::to_string(i), root)->addComponent<ClipAnimation>());
  GameObject* hidden = s.createObject("Hidden", root);
  auto* still = hidden->addComponent<ClipAnimation>();
  // Hidden before the first step, so the crowd starts without it; showing it after that step must
  // not set it going.
  hidden->setActive(false);
  root->addComponent<Audience>();
  struct Change {
    std::uint64_t frame;
    std::string clip;
    float hold;
  };
  std::map<ClipAnimation*, std::vector<Change>> changes;
  std::map<std::string, int> clipsSeen;
  t.step();
  hidden->setActive(true);  // shown later: still no chain
  for (int f = 0; f < 3600; ++f) {
    for (ClipAnimation* a : spectators) {
      auto& list = changes[a];
      // The clip's time is read as the hold drawn for it. A new entry is made when either the clip
      // or this time changes, so the same clip drawn twice in a row still counts as a change
      // unless its hold is equal too.
      const float hold = a->time(a->current());
      if (list.empty() || list.back().clip != a->current() || list.back().hold != hold) {
        list.push_back({Time::frameCount(), a->current(), hold});
        ++clipsSeen[a->current()];
      }
    }
    t.step();
  }
  EXPECT_TRUE(still->current().empty());
  // Over 40 spectators and 3600 frames five different clips turn up, and celebration3 is not among
  // them.
  EXPECT_EQ(clipsSeen.count("celebration3"), 0u);
  EXPECT_EQ(clipsSeen.size(), 5u);
  for (auto& [a, list] : changes) {
    // A hold is at most 4 s, or 240 frames and one more to hand over, so 3600 frames leave room
    // for well over ten changes.
    ASSERT_GT(list.size(), 10u);
    // The last entry is left out, since its end was not seen.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      EXPECT_GE(list[i].hold, 0.0f);
      EXPECT_LE(list[i].hold, 4.0f);
      // The next clip comes when the hold is over: on the first frame at or after it, plus
      // the frame the chain waits before handing over.
      const double heldFrames = static_cast<double>(list[i + 1].frame - list[i].frame);
      // A hold of 2 s may last 120 or 121 frames; one of 0.51 s is 30.6 frames, so only 31 fits.
      // The small margin absorbs float rounding.
      EXPECT_GE(heldFrames, list[i].hold * 60.0 - 1e-3);
      EXPECT_LE(heldFrames, list[i].hold * 60.0 + 1.0 + 1e-3);
    }
  }
}

TEST(Effects, AutoDestructionCountsFromTheFirstFrameAndNeverRemovesAHiddenObject) {
  registerPresentationTypes();
  test::TestEngine t;
  Scene& s = t.newScene("Fx");
  GameObject* shown = s.createObject("Shown");
  shown->addComponent<AutoDestruction>();
  GameObject* hidden = s.createObject("Hidden");
  hidden->addComponent<AutoDestruction>();
  hidden->setActive(false);
  // Handles turn false once their object is destroyed, so they can be tested after the removal,
  // when the raw pointers can't be used.
  Handle<GameObject> hs(shown), hh(hidden);
  t.step(1);       // first frame at 1/60 s
  t.step(251);     // 4.2 s after the first frame is frame 253
  EXPECT_TRUE(hs);
  t.step(1);
  EXPECT_FALSE(hs);
  // Far beyond 4.2 s, yet the hidden object is still there: its count has not run out.
  t.run(20.0);
  EXPECT_TRUE(hh);
}

TEST(Effects, DelayedShowsAndDrift) {
  registerPresentationTypes();
  Random::seed(3);
  test::TestEngine t;
  Scene& s = t.newScene("Fx");
  GameObject* a = s.createObject("A");
  GameObject* b = s.createObject("B");
  a->setActive(false);
  b->setActive(false);
  auto* ap = s.createObject("Spawner")->addComponent<AwakeParticles>();
  ap->delay = 1.0f;
  ap->AwakeParticle = a;
  ap->AwakeParticle2 = b;
  GameObject* target = s.createObject("Target");
  auto* body = target->addComponent<RigidBody>();
  body->velocity = {5, -3, 7};
  auto* drift = target->addComponent<BtnMovement>();
  t.step();
  EXPECT_GE(drift->speed, -90.0f);
  EXPECT_LE(drift->speed, -40.0f);
  // The drift sets x to the drawn speed, keeps the fall of -3 and clears z.
  EXPECT_EQ(body->velocity, (Vec3{drift->speed, -3, 0}));
  // With the first step this comes to about 0.97 s, just short of the 1 s delay; the next 0.1 s
  // passes it.
  t.run(0.95);
  EXPECT_FALSE(a->activeSelf());
  t.run(0.1);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

}  // namespace
}  // namespace kb
