// The replay during live play, through the frontend's event path: the inset shows the recording
// while the main view stays live, its own control skips it, and a button's first tap always
// presses the button; a landed blow's hit-stop and shake run on the renderer's frames only.
#include <gtest/gtest.h>

#include "autoplay/Autoplay.h"
#include "bout/markers/HitFeedback.h"
#include "frontend/HitFeel.h"
#include "frontend/InputMapper.h"
#include "frontend/ReplayInset.h"
#include "frontend/SdlEvents.h"
#include "game_registry.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/replay/ReplayService.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"
#include "support/Brawler.h"

#include <sstream>

namespace kb {
namespace {

constexpr double kDt = 1.0 / 60.0;
const Vec2 kScreen(1280, 720);

SDL_Event mouse(bool down, const Vec2& at) { return test::sdlMouse(down, at); }
SDL_Event key(SDL_Keycode k, bool down = true) { return test::sdlKey(k, down); }

class Inset : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgressStore::openInMemory();
    AdsSdk::instance().reset();
    engine = createGameEngine();
    engine->system<UiSystem>()->setScreenSize(1280, 720);
    mapper = std::make_unique<InputMapper>(*engine);
  }
  void TearDown() override {
    mapper.reset();
    ProgressStore::close();
  }
  // As the window does: the inset first, the game's input for what it leaves.
  void send(const SDL_Event& e) {
    if (!inset.handle(e, Vec2(1.0f), kScreen)) mapper->handle(e, Vec2(1.0f), kScreen);
  }
  void frame() {
    engine->frame(kDt);
    inset.update();
  }
  Vec2 centreOf(const char* path) {
    GameObject* o = engine->scene().findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    const auto r = o ? engine->system<UiSystem>()->screenRect(*o) : std::nullopt;
    EXPECT_TRUE(r.has_value()) << path;
    return r ? Vec2(r->x + r->w * 0.5f, r->y + r->h * 0.5f) : Vec2(-1.0f);
  }
  void winMatch1() {
    AutoplayOptions o;
    o.startScene = "Match1";
    o.matches = 1;
    Autoplay bot(*engine, o, out);
    ASSERT_EQ(bot.run(), 0) << out.str();
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<InputMapper> mapper;
  ReplayInset inset;
  std::ostringstream out;
};

// The won bout is replayed behind the win panel: the first click on "Next match" presses it and
// leaves the replay running; Tab skips the replay; the next match's corridor follows.
TEST_F(Inset, AButtonsFirstTapPressesItDuringAReplay) {
  winMatch1();
  ReplayService* rs = ReplayService::current();
  for (int i = 0; i < 600 && !rs->playing(); ++i) frame();
  ASSERT_TRUE(rs->playing());
  frame();
  ASSERT_TRUE(inset.shown());
  const Vec2 next = centreOf("WinPanel/Next");
  EXPECT_FALSE(ReplayInset::placement(1280, 720).contains(next)) << "the inset leaves the panel's buttons free";
  send(mouse(true, next));
  send(mouse(false, next));
  frame();
  EXPECT_TRUE(rs->playing()) << "the click was not taken as a skip";
  send(key(SDLK_TAB));
  send(key(SDLK_TAB, false));
  frame();
  EXPECT_FALSE(inset.shown()) << "Tab skips the replay";
  bool loaded = false;
  for (int i = 0; i < 300 && !loaded; ++i) {
    if (HouseAdNetwork* house = AdsSdk::instance().house()) house->pressClose();  // once closable
    frame();
    loaded = engine->scene().name() == "Level2";
  }
  EXPECT_TRUE(loaded) << "Next match was pressed at the first click";
}

// After a knockdown the replay plays in the inset while the live bout goes on in the main view:
// the fighters the player sees are the live ones, and keys still fight.
TEST_F(Inset, TheLiveBoutKeepsTheMainViewWhileTheReplayPlays) {
  ASSERT_TRUE(engine->loadNow("Match1"));
  test::Brawler player(*engine);
  ReplayService* rs = ReplayService::current();
  for (int i = 0; i < 60 * 200 && !rs->playing(); ++i) player.frame();
  ASSERT_TRUE(rs->playing());
  const ReplayOverride* view = inset.update();
  ASSERT_NE(view, nullptr);
  GameObject* live = engine->scene().findByPath("Player");
  EXPECT_EQ(view->hidden.count(live), 1u) << "the inset draws the recording in the fighter's place";
  EXPECT_FALSE(view->ghosts.empty());
  EXPECT_TRUE(view->ownSparks);
  // A key is the game's: the jab key throws a jab during the replay.
  player.letGo();
  for (int i = 0; i < 180 && !fighterController::instance->idle(); ++i) frame();
  send(key(SDLK_j, true));
  frame();
  send(key(SDLK_j, false));
  frame();
  frame();
  EXPECT_EQ(fighterController::anim->currentState(), "jab");
  EXPECT_TRUE(rs->playing());
  // A tap on the inset skips it.
  const ScreenRect r = ReplayInset::placement(1280, 720);
  send(mouse(true, Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f)));
  send(mouse(false, Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f)));
  frame();
  EXPECT_FALSE(inset.shown());
  EXPECT_FALSE(rs->playing());
}

// Blows in a real bout: the frame that shows each impact is kept and held for a few frames (more
// for a knockdown), the camera shakes a little, and the game's clock runs on at its own pace.
TEST(HitStop, ALandedBlowHoldsThePictureAndShakesTheCameraOnTheRenderersFramesOnly) {
  ProgressStore::openInMemory();
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  test::Brawler player(*engine);
  HitFeel feel;
  int blows = 0, keeps = 0, held = 0, longestHold = 0, run = 0, knockdowns = 0;
  float strongest = 0.0f;
  std::uint64_t seen = HitFeedback::latest();
  for (int i = 0; i < 60 * 60; ++i) {
    const double before = engine->time().time;
    player.frame();
    EXPECT_NEAR(engine->time().time - before, kDt, 1e-9) << "the game's clock is never held";
    for (const HitEvent& e : HitFeedback::since(seen)) {
      seen = e.number;
      blows += e.kind == HitEvent::Blow;
      knockdowns += e.kind == HitEvent::Knockdown;
    }
    const HitFeel::Frame f = feel.next();
    keeps += f.keep;
    held += f.hold;
    run = f.hold ? run + 1 : 0;
    longestHold = std::max(longestHold, run);
    strongest = std::max(strongest, glm::length(f.shake));
  }
  ProgressStore::close();
  std::printf("[hitstop] %d blows, %d knockdowns, %d pictures kept, %d frames held (longest %d), shake up to %.3f m\n",
              blows, knockdowns, keeps, held, longestHold, strongest);
  ASSERT_GT(blows, 10);
  ASSERT_GE(knockdowns, 1);
  EXPECT_GT(keeps, 5);
  EXPECT_GE(held, keeps);
  EXPECT_EQ(longestHold, HitFeel::kKnockdownHold - 1) << "a knockdown blow holds longest";
  EXPECT_GT(strongest, 0.01f);
  EXPECT_LT(strongest, 0.1f) << "a small shake";
}

}  // namespace
}  // namespace kb
