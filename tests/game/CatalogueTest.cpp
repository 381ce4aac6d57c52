// Every scene of the catalogue loads and plays ten seconds with no complaint in the log (the splash
// screen and the timed panels move on to their next scene meanwhile, as they should), and the
// asset check of the command line passes.
#include <cstdlib>
#include <string>

#include "GameFixture.h"

namespace kb::test {
namespace {

// The lines the engine writes when scene data is at fault.
bool isComplaint(const std::string& line) {
  for (const char* p : {"couldn't be loaded", "Trying to Invoke method", "Animator on ", "ClipAnimation on ",
                        "is unknown", "CollisionLayers on ", "Collider on ", "physics: ", "skipped"})
    if (line.find(p) != std::string::npos) return true;
  return false;
}

TEST_F(GameTest, EverySceneLoadsAndPlaysTenSecondsQuietly) {
  const auto names = engine->catalogue().names("scenes");
  ASSERT_GE(names.size(), 48u) << "sixteen matches, career scenes and ring walks";
  for (const auto& name : names) {
    resetBoutStatics();
    PausePanel::Ispause = false;
    std::string error;
    ASSERT_TRUE(engine->loadNow(name, &error)) << name << ": " << error;
    const std::size_t mark = Log::written();
    for (int i = 0; i < 600; ++i) engine->frame(1.0 / 60.0);
    for (const auto& line : Log::since(mark)) EXPECT_FALSE(isComplaint(line)) << name << ": " << line;
  }
}

TEST(Assets, TheCommandLineCheckPasses) {
  const std::string cmd = std::string(KB_BINARY_DIR) + "/kickbout check-assets > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
}  // namespace kb::test
