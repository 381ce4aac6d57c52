// The renderer's OpenGL ES 3.0 form (the one a browser runs as WebGL2) draws what the desktop
// context draws: same shaders under the ES header, shadows from a depth format both accept.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontend/Frontend.h"
#include "frontend/Screenshot.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(__FILE__).parent_path() / "data";

struct Shot {
  int rc = 1;
  std::string report;  // what the frontend printed, the context's version included
  Picture picture;
};

// Each shot in a process of its own: the game's statics (the bout's input flags, the referee's
// score) live as long as the process, so two bouts in one process would not start alike.
Shot shoot(const std::string& scene, double at, const std::string& script, bool gles) {
  const std::string stem = (fs::temp_directory_path() / ("kb_gles_" + std::to_string(::getpid()))).string();
  const std::string png = stem + ".png", log = stem + ".txt";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!std::freopen(log.c_str(), "w", stdout)) ::_exit(2);
    FrontendOptions o;
    o.firstScene = scene;
    o.screenshot = png;
    o.at = at;
    o.width = 640;
    o.height = 360;
    o.gles = gles;
    if (!script.empty()) o.script = (kData / "shots" / script).string();
    o.extraScenes = {{"RenderCheck", (kData / "RenderCheck.json").string()}};
    const int rc = runFrontend(o);
    std::fflush(nullptr);
    ::_exit(rc);
  }
  Shot out;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) out.rc = WEXITSTATUS(status);
  std::ifstream in(log);
  out.report.assign(std::istreambuf_iterator<char>(in), {});
  int w = 0, h = 0, n = 0;
  if (unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4)) {
    out.picture.width = w;
    out.picture.height = h;
    out.picture.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
  }
  fs::remove(png);
  fs::remove(log);
  return out;
}

// The share of pixels whose channels differ by more than 2 between two pictures of one size.
double differingShare(const Picture& a, const Picture& b) {
  std::size_t off = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 2) {
        ++off;
        break;
      }
  return static_cast<double>(off) / static_cast<double>(a.rgba.size() / 4);
}

// A lit scene with the sun's shadows, a bout in play, and a screen of menus and text.
TEST(Gles, DrawsWhatTheDesktopContextDraws) {
  struct Case {
    const char* scene;
    double at;
    const char* script;
  };
  for (const Case& c : {Case{"RenderCheck", 0.5, ""}, Case{"Match1", 0.0, "bout.jsonl"}, Case{"MainMenu", 0.5, ""}}) {
    SCOPED_TRACE(c.scene);
    const Shot desktop = shoot(c.scene, c.at, c.script, false);
    const Shot es = shoot(c.scene, c.at, c.script, true);
    ASSERT_EQ(desktop.rc, 0) << desktop.report;
    ASSERT_EQ(es.rc, 0) << es.report;
    EXPECT_EQ(desktop.report.find("OpenGL ES"), std::string::npos) << desktop.report;
    EXPECT_NE(es.report.find("OpenGL ES"), std::string::npos) << es.report;
    ASSERT_EQ(es.picture.rgba.size(), desktop.picture.rgba.size());
    ASSERT_GT(distinctColours(es.picture), 20);
    EXPECT_LT(differingShare(es.picture, desktop.picture), 0.001);
  }
}

}  // namespace
}  // namespace kb
