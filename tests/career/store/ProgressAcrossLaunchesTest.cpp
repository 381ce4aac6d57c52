// Progress outlives the process: one launch plays into match 2 and is killed outright, the next
// launch on the same data directory finds match 2 open on the level-select list.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "bout/BoutTypes.h"
#include "career/CareerTestKit.h"
#include "career/select/LevelButton.h"
#include "career/timer/Timer.h"
#include "platform/ui/Button.h"
#include "training/TrainingTypes.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Runs `launch` as a process of its own; returns its exit code, or 128 + the signal that ended it.
int asProcess(const std::function<int()>& launch) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(launch());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Launch {
  test::ScratchDir scenes;
  test::TestEngine t{test::emptyScenes(scenes.path(), test::careerSceneNames())};
  Launch(const fs::path& dataDir) {
    registerUiTypes();
    registerPhysicsTypes();
    registerBoutTypes();
    registerTrainingTypes();
    registerCareerTypes();
    ProgressStore::open(dataDir / "progress.db");
  }
  Scene& play(const std::string& name, const std::string& json) {
    test::addScene(t.engine().catalogue(), scenes.path(), name, json);
    if (!t.engine().loadNow(name)) std::_Exit(90);
    t.step();
    return t.scene();
  }
};

TEST(ProgressAcrossLaunches, AWonMatchIsStillUnlockedAtTheNextLaunch) {
  test::ScratchDir data;
  ProgressStore::close();

  const int first = asProcess([&] {
    Launch launch(data.path());
    launch.t.newScene("Level2").createObject("Clock")->addComponent<Timer>();
    launch.t.step();
    Scene& m = launch.play("Match1", test::matchScene(1, test::Match{.referee = false}));
    m.findByPath("Panel")->setActive(true);
    launch.t.step();
    ::raise(SIGKILL);  // no orderly shutdown: what was written must already be safe
    return 0;
  });
  EXPECT_EQ(first, 128 + SIGKILL);

  const int second = asProcess([&] {
    Launch launch(data.path());
    Scene& s = launch.play("Select", test::listScene({{"1", true, 0}, {"2", false, 0}, {"3", false, 0}, {"4", false, 0}}));
    const auto& b = s.findByPath("Canvas/Spacer")->children();
    if (b.size() != 4) return 10;
    const bool pressable[] = {true, true, true, false};  // 2 by the won match, 3 by the career scene's timer
    for (int i = 0; i < 4; ++i)
      if (b[i]->getComponent<Button>()->interactable != pressable[i]) return 11 + i;
    if (ProgressStore::getString("HighScore") != "1000") return 20;
    if (ProgressStore::getInt("Level2_score") != 5500) return 21;
    return 0;
  });
  EXPECT_EQ(second, 0) << "10: wrong list; 11-14: button 1-4 pressable wrongly; 20: HighScore; 21: match score";
}

}  // namespace
}  // namespace kb
