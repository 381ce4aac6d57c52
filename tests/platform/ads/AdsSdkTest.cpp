// The ads SDK: events arrive in a later frame through the service queue (so a retry can never
// recurse), the scripted network decides each load, switched-off ads fail at once, and the
// frontend's state for banners, interstitials and rewarded videos follows the player's buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "../store/TempDir.h"
#include "platform/ads/AdDisplay.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/AdsTypes.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/ads/ServiceQueue.h"
#include "platform/app/Settings.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

// Runs the ads SDK against simulated time: a test starts a load, steps the engine until the queued
// event is due, then checks both the ad's listeners and the SDK's view of the screen. Settings,
// the service queue and the SDK are process-wide, so the fixture resets them before and after each
// test. The SDK owns the installed network; the fixture keeps a raw pointer only to script it and
// to count its calls. A derived fixture swaps in the house network, whose screen and buttons are
// driven directly.
struct AdsTest : ::testing::Test {
  test::TempDir dir;
  test::TestEngine t;
  ScriptedAdNetwork* net = nullptr;

  void SetUp() override {
    useSettings("{}");
    resetServiceState();
    installServiceSystems(t.engine());
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. Tests
    // that install another network leave `net` alone.
    auto n = std::make_unique<ScriptedAdNetwork>();
    net = n.get();
    AdsSdk::instance().setNetwork(std::move(n));
    t.newScene("Ads");
  }
  void TearDown() override {
    useSettings("{}");
    resetServiceState();
  }
  void useSettings(const std::string& json) {
    const auto file = dir.path() / "settings.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFiles reads it.
    std::ofstream(file) << json;
    Settings::loadFiles(file, "");
  }
};

TEST_F(AdsTest, QueueDeliversLaterInOrderAndNeverInsideTheCallThatPosted) {
  ServiceQueue& q = ServiceQueue::global();
  std::vector<std::string> seen;
  q.post(0.5, [&] { seen.push_back("late"); });
  q.post(0.0, [&] { seen.push_back("first"); });
  q.post(0.0, [&] { seen.push_back("second"); });
  // Even a zero delay must not run the handler inside post.
  EXPECT_TRUE(seen.empty());
  // A handler that posts again at once: each drain delivers one generation, never a nested one.
  int depth = 0, maxDepth = 0, runs = 0;
  // Depth would reach 2 if post, or the drain it runs in, called the new handler before this one
  // returned.
  std::function<void()> again = [&] {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    ++runs;
    q.post(0.0, again);
    --depth;
  };
  q.post(0.0, again);
  t.step();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(runs, 1);
  // With the step before it this makes 29 frames, one short of the half second, so "late" must
  // still be missing.
  t.step(28);
  EXPECT_EQ(seen.size(), 2u);
  t.step();  // 30 frames = 0.5 s: "late" is due
  EXPECT_EQ(seen.back(), "late");
  // One run for each of the 1 + 28 + 1 frames: a handler posted during a drain waits for the next
  // one.
  EXPECT_EQ(runs, 30);
  EXPECT_EQ(maxDepth, 1);
}

TEST_F(AdsTest, BannerLoadsAfterTheNetworkDelayAndShowsOnlyWhenLoadedShownAndAlive) {
  net->script(AdFormat::Banner, true, 0.5);
  auto b = BannerView::create("unit-b", AdSize::Smart, AdPosition::Bottom);
  int loaded = 0;
  b->onAdLoaded.connect([&] { ++loaded; });
  b->loadAd(AdRequestBuilder().build());
  // Shown while the load is still pending: the request to show is remembered and takes effect when
  // the ad arrives.
  b->show();
  t.run(0.45);
  EXPECT_EQ(loaded, 0);
  EXPECT_FALSE(AdsSdk::instance().bannerShowing());
  t.run(0.1);
  EXPECT_EQ(loaded, 1);
  ASSERT_TRUE(AdsSdk::instance().bannerShowing());
  EXPECT_EQ(AdsSdk::instance().visibleBanner()->headline(), "Scripted ad");
  ASSERT_EQ(net->loads().size(), 1u);
  EXPECT_EQ(net->loads()[0].unitId, "unit-b");
  b->hide();
  EXPECT_FALSE(AdsSdk::instance().bannerShowing());
  // Made visible again first, so that the check after destroy can't pass merely because the banner
  // was still hidden.
  b->show();
  b->destroy();
  EXPECT_FALSE(AdsSdk::instance().bannerShowing());
  EXPECT_EQ(AdsSdk::instance().bannerCount(), 0u);
}

TEST_F(AdsTest, ABannerNobodyHoldsStaysUntilDestroyedAndADestroyedOneHearsNothing) {
  net->fallback(true, 0.2);
  auto first = BannerView::create("a", AdSize::Smart, AdPosition::Bottom);
  first->loadAd({});
  first->show();
  std::weak_ptr<BannerView> kept = first;
  // From here the test holds only a weak pointer, so the banner survives only if something else
  // owns it.
  first.reset();
  auto second = BannerView::create("b", AdSize::Smart, AdPosition::Bottom);
  int heard = 0;
  second->onAdLoaded.connect([&] { ++heard; });
  second->loadAd({});
  // Destroyed while its load is pending. The run of 0.5 s goes well past the 0.2 s delay, so a
  // late event would have been heard.
  second->destroy();
  t.run(0.5);
  EXPECT_EQ(heard, 0);
  ASSERT_FALSE(kept.expired());
  EXPECT_TRUE(AdsSdk::instance().bannerShowing());
  EXPECT_EQ(AdsSdk::instance().visibleBanner(), kept.lock().get());
}

TEST_F(AdsTest, FailedLoadsReportWhyAndSwitchedOffAdsFailAtOnceWithoutTheNetwork) {
  net->script(AdFormat::Interstitial, false, 0.3);
  auto ad = InterstitialAd::create("unit-i");
  std::string why;
  ad->onAdFailedToLoad.connect([&](const AdEventArgs& a) { why = a.message; });
  ad->loadAd({});
  t.run(0.35);
  EXPECT_EQ(why, "scripted failure");
  EXPECT_FALSE(ad->isLoaded());

  useSettings(R"({"ads": {"enabled": false}})");
  // Cleared so that the reason from the first failure can't be taken for the second.
  why.clear();
  auto off = InterstitialAd::create("unit-i");
  off->onAdFailedToLoad.connect([&](const AdEventArgs& a) { why = a.message; });
  off->loadAd({});
  EXPECT_TRUE(why.empty());  // never inside the call
  t.step();
  EXPECT_EQ(why, "ads are switched off");
  // Still the one load from the first half: the switched-off request never reached the network.
  EXPECT_EQ(net->loadCount(AdFormat::Interstitial), 1u);
}

// The house network draws its ads, so it is the one with close and skip buttons.
struct HouseAdsTest : AdsTest {
  HouseAdNetwork* house = nullptr;
  void SetUp() override {
    AdsTest::SetUp();
    // A fill rate of 1 takes chance out of the loads, and the 0.1 s latency lets the tests wait
    // only 0.12 to 0.2 s for an ad.
    useSettings(R"({"ads": {"fillRate": 1, "latencySeconds": 0.1}})");
    auto h = std::make_unique<HouseAdNetwork>(3);
    house = h.get();
    AdsSdk::instance().setNetwork(std::move(h));
    ASSERT_EQ(AdsSdk::instance().house(), house);
  }
};

TEST_F(HouseAdsTest, InterstitialOpensOnceLoadedAndClosesOnlyAfterTwoSeconds) {
  auto ad = InterstitialAd::create("unit-i");
  ad->show();  // not loaded: nothing
  EXPECT_EQ(AdsSdk::instance().openInterstitial(), nullptr);
  ad->loadAd({});
  t.run(0.2);
  ASSERT_TRUE(ad->isLoaded());
  int opened = 0, closed = 0;
  ad->onAdOpening.connect([&] { ++opened; });
  ad->onAdClosed.connect([&] { ++closed; });
  ad->show();
  // The second show must do nothing: the ad was used up by the first, and `opened` is expected to
  // stay at 1.
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_EQ(AdsSdk::instance().openInterstitial(), ad.get());
  EXPECT_TRUE(AdsSdk::instance().fullScreenAdOpen());
  ASSERT_NE(house->screen().interstitial, nullptr);
  EXPECT_FALSE(house->screen().interstitial->headline.empty());
  t.run(1.9);
  EXPECT_FALSE(house->screen().closable);
  EXPECT_FALSE(house->pressClose());
  EXPECT_NEAR(house->screen().interstitialSeconds, 1.9, 0.02);
  // Brings the total to 2.05 s, just past the two seconds before which pressClose is refused.
  t.run(0.15);
  EXPECT_TRUE(house->screen().closable);
  EXPECT_TRUE(house->pressClose());
  EXPECT_EQ(house->screen().interstitial, nullptr);
  // The house screen is already empty, but the closed event is only counted after a frame has
  // delivered it.
  t.step();
  EXPECT_EQ(AdsSdk::instance().openInterstitial(), nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(HouseAdsTest, RewardedVideoEndsAfterFiveSecondsOrWhenSkipped) {
  struct Case {
    const char* how;
    double playFor;
    bool skip;
    bool toEnd;
    int rewards;
  };
  for (const Case c : {Case{"watched", 5.05, false, false, 1}, Case{"skipped", 2.05, true, false, 0},
                       Case{"to the end", 1.0, false, true, 1}}) {
    SCOPED_TRACE(c.how);
    auto v = AdsSdk::instance().rewardedVideo();
    int rewards = 0, closed = 0;
    // Listeners left from the previous case would write to that case's `rewards` and `closed`,
    // which no longer exist if the SDK hands out the same video again.
    v->onAdRewarded.clear();
    v->onAdClosed.clear();
    v->onAdRewarded.connect([&] { ++rewards; });
    v->onAdClosed.connect([&] { ++closed; });
    v->show();  // nothing loaded
    EXPECT_FALSE(AdsSdk::instance().videoPlaying());
    v->loadAd({}, "unit-v");
    t.run(0.12);
    ASSERT_TRUE(v->isLoaded());
    v->show();
    EXPECT_TRUE(AdsSdk::instance().videoPlaying());
    EXPECT_FALSE(house->pressSkip());  // skipped by the interstitial's rule: not before 2 s
    // Stops at 4.9 s at the latest. "watched" then runs the other 0.15 s to cross the five-second
    // end, while the other cases stay at 2.05 s and 1.0 s.
    t.run(4.9 < c.playFor ? 4.9 : c.playFor);
    if (c.playFor > 4.9) {
      EXPECT_TRUE(AdsSdk::instance().videoPlaying());
      EXPECT_EQ(rewards, 0);
      t.run(c.playFor - 4.9);
    }
    if (c.skip) {
      EXPECT_TRUE(house->pressSkip());
    }
    if (c.toEnd) {
      EXPECT_TRUE(house->watchToEnd());
    }
    // Frames for the queued reward and close events. Closing is reported once in all three cases,
    // the reward only when the video was not skipped.
    t.step(2);
    EXPECT_FALSE(AdsSdk::instance().videoPlaying());
    EXPECT_EQ(house->screen().video, nullptr);
    EXPECT_FALSE(v->isLoaded());
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(closed, 1);
  }
}

TEST_F(AdsTest, HouseNetworkTakesFillRateAndLatencyFromTheSettings) {
  AdsSdk::instance().setNetwork(std::make_unique<HouseAdNetwork>(7));
  // The network is built once, before the loop, so the new fill rate must take effect without
  // replacing it.
  for (double fill : {0.0, 1.0}) {
    SCOPED_TRACE(fill);
    useSettings(R"({"ads": {"fillRate": )" + std::to_string(fill) + R"(, "latencySeconds": 0.25}})");
    int loaded = 0, failed = 0;
    for (int i = 0; i < 20; ++i) {
      auto ad = InterstitialAd::create("house");
      ad->onAdLoaded.connect([&] { ++loaded; });
      ad->onAdFailedToLoad.connect([&] { ++failed; });
      ad->loadAd({});
    }
    // 0.2 s is short of the 0.25 s latency and the next 0.1 s passes it, so the results must
    // arrive between the two checks.
    t.run(0.2);
    EXPECT_EQ(loaded + failed, 0);
    t.run(0.1);
    EXPECT_EQ(loaded, fill > 0.5 ? 20 : 0);
    EXPECT_EQ(failed, fill > 0.5 ? 0 : 20);
  }
  HouseAdNetwork house(1);
  useSettings(R"({"ads": {"fillRate": 0.5}})");
  int filled = 0;
  for (int i = 0; i < 400; ++i) filled += house.decide("u").filled ? 1 : 0;
  // 400 draws at one half average 200 with a standard deviation of 10, so these bounds lie five
  // deviations out and still catch a rate that is ignored.
  EXPECT_GT(filled, 150);
  EXPECT_LT(filled, 250);
  EXPECT_FALSE(house.decide("").filled);
}

// A network that draws its own ads: the game's objects and the SDK's idea of the screen follow
// its events alone, and nothing is left for the frontend to draw.
TEST_F(AdsTest, ANetworkThatDrawsItsOwnAdsNeedsOnlyTheSeam) {
  EXPECT_EQ(AdsSdk::instance().house(), nullptr);
  auto ad = InterstitialAd::create("unit-i");
  int opened = 0, closed = 0;
  ad->onAdOpening.connect([&] { ++opened; });
  ad->onAdClosed.connect([&] { ++closed; });
  ad->loadAd({});
  t.step();
  ad->show();
  EXPECT_EQ(net->showCount(AdFormat::Interstitial), 1u);
  // The SDK counts the ad as open from the call to show, while the opening event only arrives with
  // the next step.
  EXPECT_TRUE(AdsSdk::instance().fullScreenAdOpen());
  t.step();
  EXPECT_EQ(opened, 1);
  t.run(10.0);  // open until the network says it closed
  EXPECT_TRUE(AdsSdk::instance().fullScreenAdOpen());
  EXPECT_TRUE(net->closeInterstitial());
  t.step();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(AdsSdk::instance().fullScreenAdOpen());

  auto v = AdsSdk::instance().rewardedVideo();
  int rewards = 0;
  v->onAdRewarded.connect([&] { ++rewards; });
  v->loadAd({}, "unit-v");
  t.step();
  v->show();
  EXPECT_TRUE(AdsSdk::instance().videoPlaying());
  // Passing true ends the video with its reward earned, as the count of 1 below confirms.
  EXPECT_TRUE(net->endVideo(true));
  t.step();
  EXPECT_FALSE(AdsSdk::instance().videoPlaying());
  EXPECT_EQ(rewards, 1);
}

TEST_F(HouseAdsTest, AdDisplayShowsTheConsoleWhatIsOnScreen) {
  registerPlatformServiceTypes();
  auto* display = t.scene().createObject("Ads")->addComponent<AdDisplay>();
  const TypeInfo* type = TypeRegistry::global().find("AdDisplay");
  ASSERT_NE(type, nullptr);
  // Reads a field by its registered name rather than through the C++ class, so the registration is
  // tested too.
  auto read = [&](const std::string& f) { return type->field(f)->get(display); };
  auto ad = InterstitialAd::create("i");
  ad->loadAd({});
  t.run(0.12);
  ad->show();
  EXPECT_EQ(read("interstitialOpen"), true);
  EXPECT_EQ(read("fullScreenAdOpen"), true);
  EXPECT_EQ(read("interstitialClosable"), false);
  t.run(2.0);
  EXPECT_EQ(read("interstitialClosable"), true);
  type->op("CloseInterstitial")->call(display, {});
  // No frame is stepped after the close, so the field has to change within the call itself.
  EXPECT_EQ(read("interstitialOpen"), false);
  EXPECT_EQ(read("bannerShowing"), false);
}

}  // namespace
}  // namespace kb
