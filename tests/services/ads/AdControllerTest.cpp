// The game's advertising: banner, rewarded video and the interstitial on the way to the next
// scene, driven through the scripted network so each load fails or arrives when the test says.
#include "services/ads/AdController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../../platform/store/TempDir.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/AdsTypes.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"
#include "services/ServicesTypes.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Copies nothing into the default assets: the extra scene is written under `dir` and added to this
// catalogue only. The tests need "Next" because `controllerIn` names it as the scene the
// interstitial leads to.
Catalogue withNextScene(const fs::path& dir) {
  Catalogue c(defaultAssetDir());
  test::addScene(c, dir, "Next", R"({"objects": [{"name": "Ground"}]})");
  return c;
}

struct AdControllerTest : ::testing::Test {
  // Must stay declared before `t`: members are initialised in order and the engine's catalogue is
  // built from `dir.path()`. Destruction runs in reverse, so the folder also outlives the engine.
  test::TempDir dir;
  test::TestEngine t{withNextScene(dir.path())};
  // Not owned. `SetUp` hands the network itself to `AdsSdk`, so this pointer holds only until
  // another network is set.
  ScriptedAdNetwork* net = nullptr;
  AdController* ads = nullptr;

  void SetUp() override {
    useSettings("{}");
    resetServiceState();
    registerServicesTypes();
    installServiceSystems(t.engine());
    auto n = std::make_unique<ScriptedAdNetwork>();
    // Taken before the move, which leaves `n` empty.
    net = n.get();
    AdsSdk::instance().setNetwork(std::move(n));
    ads = controllerIn(t.newScene("Menu"));
  }
  void TearDown() override {
    useSettings("{}");
    resetServiceState();
  }
  // The scene name is set before the step, so the component already has it when it starts.
  // Settings written after this call do not reach the controller; a test that changes them makes a
  // second one.
  AdController* controllerIn(Scene& s) {
    auto* c = s.createObject("Ads")->addComponent<AdController>();
    c->sceneBuildIndex = "Next";
    t.step();  // start: the identifiers take their settings
    return c;
  }
  void useSettings(const std::string& json) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // `loadFiles` reads it.
    std::ofstream(dir.path() / "settings.json") << json;
    Settings::loadFiles(dir.path() / "settings.json", "");
  }
};

TEST_F(AdControllerTest, IdentifiersComeFromTheSettingsWithThePlaceholderVideoDefault) {
  EXPECT_EQ(ads->VideoAdId, "Your_Android_VideoAd_Id");
  useSettings(R"({"ads": {"bannerUnitId": "b-1", "interstitialUnitId": "i-1", "rewardedUnitId": "v-1"}})");
  AdController* other = controllerIn(t.newScene("Menu2"));
  EXPECT_EQ(other->bannerId, "b-1");
  EXPECT_EQ(other->InterstitialId, "i-1");
  EXPECT_EQ(other->VideoAdId, "v-1");
  other->requestBanner();
  other->RequestVideo();
  other->ReqInstertitial();
  ASSERT_EQ(net->loads().size(), 3u);
  EXPECT_EQ(net->loads()[0].unitId, "b-1");
  EXPECT_EQ(net->loads()[1].unitId, "v-1");
  EXPECT_EQ(net->loads()[2].unitId, "i-1");
}

TEST_F(AdControllerTest, EveryRewardedFailureLeadsToExactlyOneNewRequestEvenAfterTheSceneHasGone) {
  net->fallback(false, 0.0);
  ads->RequestVideo();
  EXPECT_EQ(net->loadCount(AdFormat::RewardedVideo), 1u);
  for (int frame = 1; frame <= 120; ++frame) {
    t.step();
    // Exact on each frame: the first request plus one retry per step, so 2 after frame 1 and 121
    // after frame 120. A lost retry and a doubled one both fail here.
    ASSERT_EQ(net->loadCount(AdFormat::RewardedVideo), 1u + frame) << "frame " << frame;
  }
  // The controller goes with its scene; the shared video's handlers keep retrying.
  t.newScene("Elsewhere");
  const std::size_t before = net->loadCount(AdFormat::RewardedVideo);
  t.step(60);
  EXPECT_EQ(net->loadCount(AdFormat::RewardedVideo), before + 60);
  // With a second handler attached, each failure would ask twice and the count above would grow by
  // more than one per frame.
  EXPECT_EQ(AdsSdk::instance().rewardedVideo()->onAdFailedToLoad.handlerCount(), 1u);
}

TEST_F(AdControllerTest, TheVideoHandlersAreAttachedOncePerProcess) {
  net->fallback(true, 0.1);
  int shows = 0;
  auto video = AdsSdk::instance().rewardedVideo();
  // The test's own handler sits on the opening event, which is not among the handler counts
  // checked below.
  video->onAdOpening.connect([&] { ++shows; });
  ads->RequestVideo();
  ads->RequestVideo();
  AdController* later = controllerIn(t.newScene("Later"));
  later->RequestVideo();
  EXPECT_EQ(video->onAdLoaded.handlerCount(), 1u);
  EXPECT_EQ(video->onAdFailedToLoad.handlerCount(), 1u);
  EXPECT_EQ(video->onAdRewarded.handlerCount(), 1u);
  // Runs past the 0.1 s load delay, so the video has arrived.
  t.run(0.2);
  // Loaded means shown at once, and the first controller's scene has gone.
  EXPECT_TRUE(AdsSdk::instance().videoPlaying());
  EXPECT_EQ(shows, 1);
}

TEST_F(AdControllerTest, RShowBeforeAnyRequestAndBannerCallsWithoutABannerDoNothing) {
  ads->RShow();
  ads->DestroyBanner();
  ads->HandleAdOpened();
  ads->HandleIntersAdOpened();
  t.step();
  EXPECT_FALSE(AdsSdk::instance().videoPlaying());
  EXPECT_EQ(AdsSdk::instance().bannerCount(), 0u);
  EXPECT_TRUE(net->loads().empty());
}

TEST_F(AdControllerTest, InterstitialRequestsRepeatUntilTheSceneChangesThenStop) {
  net->fallback(false, 0.0);
  const std::size_t mark = Log::written();
  const double askedAt = t.engine().time().time;
  ads->ReqInstertitial();
  // Negative means the change has not been seen yet, so the time and load count are taken only on
  // the first frame in "Next".
  double changedAt = -1.0;
  std::size_t loadsAtChange = 0;
  // At 60 frames a second this is 4 s: the change comes after about 72 frames, and the rest would
  // show any request made after it.
  for (int frame = 0; frame < 240; ++frame) {
    t.step();
    if (changedAt < 0 && t.scene().name() == "Next") {
      changedAt = t.engine().time().time;
      loadsAtChange = net->loadCount(AdFormat::Interstitial);
    }
  }
  ASSERT_GT(changedAt, 0.0);
  // The change can only be seen on a frame boundary, hence one frame of tolerance plus rounding.
  EXPECT_NEAR(changedAt - askedAt, 1.2, 1.0 / 60 + 1e-6);
  EXPECT_GE(loadsAtChange, 70u);  // one new request per frame until then
  EXPECT_EQ(net->loadCount(AdFormat::Interstitial), loadsAtChange);
  const auto lines = Log::since(mark);
  // The many repeated requests still log this line just once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Delayedshowing"), 1);
}

TEST_F(AdControllerTest, AnInterstitialIsShownOverTheSceneItLoadsIn) {
  struct Case {
    double loadsAfter;
    const char* sceneWhenShown;
  };
  // The scene changes 1.2 s after the request, so 0.5 s loads before the change and 2.0 s after
  // it.
  for (const Case c : {Case{0.5, "Menu"}, Case{2.0, "Next"}}) {
    SCOPED_TRACE(c.loadsAfter);
    // Run again by hand for each case: it gives a new network whose load count starts at zero, and
    // a new controller in "Menu".
    SetUp();
    net->script(AdFormat::Interstitial, true, c.loadsAfter);
    ads->ReqInstertitial();
    std::string shownIn;
    for (int frame = 0; frame < 180 && shownIn.empty(); ++frame) {
      t.step();
      if (AdsSdk::instance().openInterstitial()) shownIn = t.scene().name();
    }
    EXPECT_EQ(shownIn, c.sceneWhenShown);
    // In the first case this carries the time from 0.5 s to about 2.0 s, past the scene change.
    t.run(1.5);
    EXPECT_EQ(t.scene().name(), "Next");
    EXPECT_NE(AdsSdk::instance().openInterstitial(), nullptr);  // still covering the next scene
    EXPECT_EQ(net->loadCount(AdFormat::Interstitial), 1u);
  }
}

TEST_F(AdControllerTest, ACompletedRewardedVideoChangesNothingInTheStoreOrTheScene) {
  ProgressStore::openInMemory();
  ProgressStore::setInt("Level2", 1);
  ProgressStore::setString("HighScore", "40");
  // An inactive object gives the snapshot a "-" entry, so a reward that switched it on would show.
  t.scene().createObject("Panel")->setActive(false);
  auto snapshot = [&] {
    std::vector<std::string> out;
    t.scene().forEachObject([&](GameObject& o) { out.push_back(o.path() + (o.activeSelf() ? "+" : "-")); });
    return out;
  };
  const auto before = snapshot();
  const auto storeBefore = ProgressStore::all();
  int rewards = 0;
  AdsSdk::instance().rewardedVideo()->onAdRewarded.connect([&] { ++rewards; });
  net->script(AdFormat::RewardedVideo, true, 0.3);
  ads->RequestVideo();
  t.run(0.4);
  ASSERT_TRUE(AdsSdk::instance().videoPlaying());
  ASSERT_TRUE(net->endVideo(true));  // watched to the end
  t.step();
  EXPECT_FALSE(AdsSdk::instance().videoPlaying());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(t.scene().name(), "Menu");
  const auto storeAfter = ProgressStore::all();
  // Stops the test on a size mismatch, since the loop indexes both lists by the same position.
  ASSERT_EQ(storeAfter.size(), storeBefore.size());
  for (std::size_t i = 0; i < storeAfter.size(); ++i) {
    EXPECT_EQ(storeAfter[i].key, storeBefore[i].key);
    EXPECT_EQ(storeAfter[i].intValue, storeBefore[i].intValue);
    EXPECT_EQ(storeAfter[i].textValue, storeBefore[i].textValue);
  }
  ProgressStore::close();
}

TEST_F(AdControllerTest, OnlyTheNewestBannerIsHeldDestroyedAndEndsWithTheController) {
  net->fallback(true, 0.2);
  ads->requestBanner();
  // Held weakly, so the test does not itself keep the banner alive.
  std::weak_ptr<BannerView> first = ads->Bview;
  EXPECT_FALSE(AdsSdk::instance().bannerShowing());
  t.run(0.25);
  EXPECT_TRUE(AdsSdk::instance().bannerShowing());
  ads->requestBanner();
  std::weak_ptr<BannerView> second = ads->Bview;
  t.run(0.25);
  // Acts on the banner in `Bview`, which the second request replaced; the first is no longer
  // reachable through the controller.
  ads->DestroyBanner();
  EXPECT_TRUE(second.lock()->destroyed());
  ASSERT_FALSE(first.expired());
  EXPECT_TRUE(first.lock()->showing());  // the older banner stays on screen
  EXPECT_EQ(AdsSdk::instance().visibleBanner(), first.lock().get());

  AdController* next = controllerIn(t.newScene("Other"));
  next->requestBanner();
  std::weak_ptr<BannerView> third = next->Bview;
  t.run(0.25);
  ASSERT_TRUE(third.lock()->showing());
  t.newScene("Again");  // the controller's end destroys its banner
  // Either outcome counts as ended. The expiry check comes first so that an empty pointer is not
  // dereferenced.
  EXPECT_TRUE(third.expired() || third.lock()->destroyed());
}

TEST_F(AdControllerTest, AFailedBannerIsNotRetriedAndTheLogSaysWhy) {
  net->fallback(false, 0.0);
  const std::size_t mark = Log::written();
  ads->requestBanner();
  t.step(30);
  // Unlike the video and the interstitial, 30 frames after a failure there is still only the first
  // request.
  EXPECT_EQ(net->loadCount(AdFormat::Banner), 1u);
  EXPECT_FALSE(AdsSdk::instance().bannerShowing());
  const auto lines = Log::since(mark);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "ads: banner 'kickbout-offline-banner' failed to load: scripted failure"), 1);
}

}  // namespace
}  // namespace kb
