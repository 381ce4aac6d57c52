// The services as the game's own scenes use them: the menu's banner whatever the order of its
// components, and the leaderboard's sign-in kept across launches.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "../platform/store/TempDir.h"
#include "game_registry.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/AdsTypes.h"
#include "platform/ads/ScriptedAdNetwork.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

struct ServicesInScenes : ::testing::Test {
  test::TempDir dir;
  void SetUp() override {
    std::ofstream(dir.path() / "settings.json") << "{}";
    Settings::loadFiles(dir.path() / "settings.json", "");
    resetServiceState();
  }
  void TearDown() override { resetServiceState(); }
};

// The main menu asks for its banner from a SceneEvents beside the AdController. Whichever of the
// two comes first on the object, the controller has taken its unit id before the request.
TEST_F(ServicesInScenes, TheMenuBannerAppearsWhicheverComponentComesFirst) {
  const auto real = Catalogue(defaultAssetDir()).find("scenes", "MainMenu");
  ASSERT_TRUE(real);
  Json doc = Json::parse(std::ifstream(*real));
  std::function<bool(Json&)> swapAds = [&](Json& objects) {
    for (Json& o : objects) {
      if (o.value("name", "") == "Ads" && o.contains("components")) {
        Json& c = o["components"];
        std::reverse(c.begin(), c.end());
        return c.front()["type"] == "SceneEvents";
      }
      if (o.contains("children") && swapAds(o["children"])) return true;
    }
    return false;
  };
  ASSERT_TRUE(swapAds(doc["objects"]));
  Catalogue cat(defaultAssetDir());
  test::addScene(cat, dir.path(), "EventsFirst", doc.dump());
  for (const char* scene : {"MainMenu", "EventsFirst"}) {
    SCOPED_TRACE(scene);
    resetServiceState();
    auto n = std::make_unique<ScriptedAdNetwork>();
    ScriptedAdNetwork* menuNet = n.get();
    AdsSdk::instance().setNetwork(std::move(n));
    auto engine = createGameEngine(cat);
    ASSERT_TRUE(engine->loadNow(scene));
    for (int i = 0; i < 10; ++i) engine->frame(1.0 / 60.0);
    ASSERT_EQ(menuNet->loadCount(AdFormat::Banner), 1u);
    EXPECT_EQ(menuNet->loads()[0].unitId, "kickbout-offline-banner");
    EXPECT_TRUE(AdsSdk::instance().bannerShowing());
  }
}

}  // namespace
}  // namespace kb
