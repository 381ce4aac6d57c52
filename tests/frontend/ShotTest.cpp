// Shots through the whole frontend (window, renderer, UI) on the software renderer, without an
// X server: the pictures must show what the scene holds, where it holds it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "frontend/Frontend.h"
#include "frontend/ReplayInset.h"
#include "frontend/Screenshot.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(__FILE__).parent_path() / "data";

struct Rgb {
  int r, g, b;
};

class Shot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kb_frontend_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Shoots `scene` at 640x360; returns the exit code and loads the picture.
  int shoot(const std::string& scene, double at, const std::string& script = "") {
    FrontendOptions o;
    o.firstScene = scene;
    o.screenshot = (dir_ / "shot.png").string();
    o.at = at;
    o.width = 640;
    o.height = 360;
    o.script = script;
    o.extraScenes = {{"RenderCheck", (kData / "RenderCheck.json").string()}};
    const int rc = runFrontend(o);
    int w = 0, h = 0, n = 0;
    if (unsigned char* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4)) {
      pic_.width = w;
      pic_.height = h;
      pic_.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
      stbi_image_free(px);
    }
    return rc;
  }
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * pic_.width + x) * 4;
    return {pic_.rgba[i], pic_.rgba[i + 1], pic_.rgba[i + 2]};
  }

  fs::path dir_;
  Picture pic_;
};

TEST_F(Shot, ShapesLandWhereTheCameraSeesThem) {
  ASSERT_EQ(shoot("RenderCheck", 0.5), 0);
  ASSERT_EQ(pic_.width, 640);
  ASSERT_EQ(pic_.height, 360);
  EXPECT_GT(brightnessVariance(pic_), 200.0);
  EXPECT_GT(distinctColours(pic_), 40);

  // The red box stands at +X, the camera's right: it must be on the right of the picture, and
  // the blue ball at -X on the left (a mirrored view swaps them).
  const Rgb right = at(449, 212), left = at(191, 212);
  EXPECT_GT(right.r, right.g + 60) << right.r << "," << right.g << "," << right.b;
  EXPECT_GT(right.r, right.b + 60);
  EXPECT_GT(left.b, left.r + 60) << left.r << "," << left.g << "," << left.b;
  // The yellow post in the middle, in front of the floor.
  const Rgb post = at(320, 190);
  EXPECT_GT(post.r, 120);
  EXPECT_GT(post.g, 90);
  EXPECT_LT(post.b, post.g - 40);
  // The hidden magenta wall in front of everything is not drawn.
  for (int x = 240; x < 400; x += 20) {
    const Rgb c = at(x, 180);
    EXPECT_FALSE(c.r > 200 && c.b > 200 && c.g < 80) << "magenta at " << x;
  }
}

TEST_F(Shot, HudBarsAndDisabledButtonsShowTheirState) {
  ASSERT_EQ(shoot("RenderCheck", 0.0), 0);
  // The health bar (bottom-left, 200 px wide on this screen) is filled green to its middle.
  const Rgb filled = at(40, 340), empty = at(190, 340);
  EXPECT_GT(filled.g, filled.r + 80) << filled.r << "," << filled.g << "," << filled.b;
  EXPECT_LT(empty.g, 120) << empty.r << "," << empty.g << "," << empty.b;
  // The disabled button's white panel is dimmed, not drawn white.
  const Rgb off = at(545, 320);
  EXPECT_LT(off.r, 200);
  EXPECT_GT(off.r, 40);
}

TEST_F(Shot, ARealSceneFromTheCatalogueIsNotBlank) {
  ASSERT_EQ(shoot("ConsoleDemo", 0.2), 0);
  EXPECT_GT(brightnessVariance(pic_), 50.0);
  EXPECT_GT(distinctColours(pic_), 8);
}

TEST_F(Shot, AScriptRunsBeforeTheShot) {
  // The demo's counter label counts taps; three clicks on the tap button show "3".
  const fs::path script = dir_ / "taps.jsonl";
  {
    std::ofstream s(script);
    for (int i = 0; i < 3; ++i) s << R"({"cmd":"click","target":"HUD/TapButton"})" << "\n";
  }
  ASSERT_EQ(shoot("ConsoleDemo", 0.2), 0);
  const Picture before = pic_;
  ASSERT_EQ(shoot("ConsoleDemo", 0.2, script.string()), 0);
  ASSERT_EQ(before.rgba.size(), pic_.rgba.size());
  EXPECT_NE(before.rgba, pic_.rgba);  // the label's text changed
}

TEST_F(Shot, AnUnknownSceneFailsWithoutAPicture) {
  EXPECT_NE(shoot("NoSuchScene", 0.0), 0);
  EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// The main screens of the game, shot as a player reaches them (a script plays the part of the
// player where a screen needs one). With KB_SHOT_DIR set, the pictures are kept there at
// 1280x720 (that is how docs/screenshots is made).
struct Screen {
  const char* name;
  const char* scene;
  double at;
  const char* script;  // under data/shots, or ""
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class MainScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(MainScreens, AreNotBlank) {
  const Screen& s = GetParam();
  const char* keep = std::getenv("KB_SHOT_DIR");
  const fs::path dir = keep ? fs::path(keep) : fs::temp_directory_path() / ("kb_screens_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  FrontendOptions o;
  o.firstScene = s.scene;
  o.screenshot = (dir / (std::string(s.name) + ".png")).string();
  o.at = s.at;
  o.width = keep ? 1280 : 640;
  o.height = keep ? 720 : 360;
  if (*s.script) o.script = (kData / "shots" / s.script).string();
  ASSERT_EQ(runFrontend(o), 0);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  Picture pic;
  pic.width = w;
  pic.height = h;
  pic.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  EXPECT_GT(brightnessVariance(pic), 100.0) << s.name;
  EXPECT_GT(distinctColours(pic), 30) << s.name;
  if (std::string(s.name) == "win-panel") {
    // The end panel dims the bout behind it, text of the bout's buttons included (glyphs wait to
    // be drawn together, but never past a panel laid over them): the jab button's white label
    // must not shine through.
    int brightest = 0;
    for (int y = h * 540 / 720; y < h * 630 / 720; ++y)
      for (int x = w * 880 / 1280; x < w * 980 / 1280; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        brightest = std::max({brightest, int(pic.rgba[i]), int(pic.rgba[i + 1]), int(pic.rgba[i + 2])});
      }
    EXPECT_LT(brightest, 170);
    EXPECT_GT(brightest, 40);  // but it is there
  }
  if (std::string(s.name) == "replay") {
    // The REPLAY banner leaves the health bars readable: the player's bar (a bright blue fill,
    // never dimmed by a strip laid over it) shows across its middle.
    int blue = 0, samples = 0;
    const int y = h * 44 / 720;
    for (int x = w * 130 / 1280; x < w * 490 / 1280; ++x, ++samples) {
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
      if (pic.rgba[i + 2] > 200 && pic.rgba[i + 2] > pic.rgba[i] + 80) ++blue;
    }
    EXPECT_GT(blue, samples * 9 / 10);
    // The replay plays in its inset, framed in orange, while the live bout keeps the main view.
    const ScreenRect r = ReplayInset::placement(w, h);
    int frame = 0;
    for (int yy = static_cast<int>(r.y + r.h * 0.3f); yy < static_cast<int>(r.y + r.h * 0.7f); ++yy) {
      const std::size_t i = (static_cast<std::size_t>(yy) * w + static_cast<int>(r.x) - 1) * 4;
      frame += pic.rgba[i] > 200 && pic.rgba[i + 1] < 140 && pic.rgba[i + 2] < 110;
    }
    EXPECT_GT(frame, static_cast<int>(r.h * 0.4f * 0.9f)) << "the inset's frame";
  }
  if (!keep) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Game, MainScreens,
                         ::testing::Values(Screen{"splash", "Splash", 1.0, ""}, Screen{"main-menu", "MainMenu", 0.5, ""},
                                           Screen{"level-select", "World1", 0.5, ""},
                                           Screen{"career-corridor", "Level1", 2.0, ""},
                                           Screen{"ring-walk", "enterRing", 4.0, ""},
                                           Screen{"bout", "Match1", 0.0, "bout.jsonl"},
                                           Screen{"landed-blow", "Match1", 0.0, "landed-blow.jsonl"},
                                           Screen{"knockdown", "Match1", 0.0, "knockdown.jsonl"},
                                           Screen{"crowd", "Match1", 0.0, "crowd.jsonl"},
                                           Screen{"replay", "Match1", 0.0, "replay.jsonl"},
                                           Screen{"impact", "Match1", 0.0, "impact.jsonl"},
                                           Screen{"win-panel", "Match1", 0.0, "win.jsonl"},
                                           Screen{"training", "Training", 0.0, "training.jsonl"},
                                           Screen{"leaderboard", "MainMenu", 0.0, "leaderboard.jsonl"},
                                           Screen{"settings", "MainMenu", 0.0, "settings.jsonl"},
                                           Screen{"locked-match", "World1", 0.0, "locked-match.jsonl"},
                                           Screen{"leaderboard-signed-out", "MainMenu", 0.0,
                                                  "leaderboard-signed-out.jsonl"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace kb
