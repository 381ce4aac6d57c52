// The game's replay requests: `replay` registers the fighter template when its scene starts,
// `ReplayBout` and the referee's requests reach the replay package, and a request 2 s into a
// playback starts it again. The services' behaviours load from a scene file.
#include "services/replay/replay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../platform/store/TempDir.h"
#include "bout/referee/ReplayRequests.h"
#include "platform/ads/AdsTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/replay/ReplayService.h"
#include "services/ServicesTypes.h"
#include "services/ads/AdController.h"
#include "services/leaderboard/LeaderBoard.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// "@Boxer" refers to the entry under "resources", which loads as a template and not as an object
// of the scene. The template and the scene's Fighter have the same Hips and Head hierarchy.
constexpr const char* kMatch = R"({
  "objects": [
    {"name": "Fighter", "components": [{"type": "Animator"}],
     "children": [{"name": "Hips", "children": [{"name": "Head"}]}]},
    {"name": "Replay", "components": [{"type": "replay", "appleBoxer": "@Boxer"}, {"type": "ReplayView"}]},
    {"name": "Ads", "components": [{"type": "AdController", "sceneBuildIndex": "MainMenu"}]},
    {"name": "Board", "components": [{"type": "LeaderBoard"}]}
  ],
  "resources": {
    "Boxer": {"name": "Boxer", "components": [{"type": "Animator"}],
              "children": [{"name": "Hips", "children": [{"name": "Head"}]}]}
  }
})";

Catalogue withMatch(const fs::path& dir) {
  Catalogue c(defaultAssetDir());
  test::addScene(c, dir, "ReplayMatch", kMatch);
  return c;
}

struct ReplayBehaviourTest : ::testing::Test {
  test::TempDir dir;
  // Members are built in declaration order, so `dir` must stay above this line: withMatch writes
  // the scene file into it.
  test::TestEngine t{withMatch(dir.path())};
  ReplayService* service = nullptr;
  replay* rp = nullptr;

  void SetUp() override {
    resetServiceState();
    // The scene file names its components by type, so the types are registered before loadNow
    // builds them.
    registerAnimTypes();
    registerPlatformServiceTypes();
    registerServicesTypes();
    installServiceSystems(t.engine());
    service = t.engine().system<ReplayService>();
    std::string error;
    ASSERT_TRUE(t.engine().loadNow("ReplayMatch", &error)) << error;
    rp = t.scene().findComponent<replay>();
    ASSERT_NE(rp, nullptr);
  }
  // The hook is static and would outlive this test's engine, so it is cleared before the next
  // test.
  void TearDown() override { ReplayRequests::hook = nullptr; }
};

TEST_F(ReplayBehaviourTest, TheSceneFileWiresTheServicesBehaviours) {
  ASSERT_NE(rp->appleBoxer.get(), nullptr);
  EXPECT_EQ(rp->appleBoxer->name, "Boxer");
  EXPECT_TRUE(rp->appleBoxer->isTemplate());
  EXPECT_EQ(t.scene().findComponent<AdController>()->sceneBuildIndex, "MainMenu");
  EXPECT_NE(t.scene().findComponent<LeaderBoard>(), nullptr);
  // Loading alone registers nothing; the template reaches the service in the first frame, when
  // `replay` starts.
  EXPECT_TRUE(service->templates().empty());
  t.step();  // start
  ASSERT_EQ(service->templates().size(), 1u);
  EXPECT_EQ(service->templates()[0], rp->appleBoxer.get());
}

TEST_F(ReplayBehaviourTest, ReplayBoutPlaysTheBoutSoFarAndASecondRequestRestartsIt) {
  t.run(4.0);
  rp->ReplayBout();
  ASSERT_TRUE(service->playing());
  // Copied now, because the second request replaces the playback's length.
  const double firstLength = service->playback().length;
  EXPECT_NEAR(firstLength, 4.0, 0.05);
  t.run(2.0);
  ASSERT_TRUE(service->playing());
  EXPECT_NEAR(service->playback().time, 2.0, 0.02);
  // The referee's request, 2 s later, goes to the same package and starts again.
  ReplayRequests::beginPlaybackFromStart();
  // A count of 2 with the time at exactly 0 means a new playback, not a continued one; no frame
  // has run since the request.
  EXPECT_EQ(service->playbacksBegun(), 2u);
  EXPECT_EQ(service->playback().time, 0.0);
  // The 2 s spent watching were recorded too, so the new playback covers 4 + 2 = 6 s.
  EXPECT_NEAR(service->playback().length, 6.0, 0.05);
  // 5.9 s and then 6.1 s fall on either side of the 6 s length, beyond its 0.05 tolerance.
  t.run(5.9);
  EXPECT_TRUE(service->playing());
  t.run(0.2);
  EXPECT_FALSE(service->playing());
}

TEST_F(ReplayBehaviourTest, WithoutAReplayPackageTheRequestsAreSkipped) {
  // The fixture's own engine still exists with its service installed, so the null check at the end
  // also shows that the lookup does not fall back to it.
  test::TestEngine bare;  // no services installed
  bare.newScene("Match1").createObject("Replay")->addComponent<replay>();
  bare.step();
  bare.scene().findComponent<replay>()->ReplayBout();
  ReplayRequests::beginPlaybackFromStart();
  bare.step();
  EXPECT_EQ(ReplayService::current(), nullptr);
}

}  // namespace
}  // namespace kb
