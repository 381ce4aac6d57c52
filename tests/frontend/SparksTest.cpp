// Impact sparks are drawn while play runs, and only then: a paused bout shows no sparks hanging
// where the hidden fighters were, and the bursts carry on from where they were on resuming.
#include <gtest/gtest.h>

#include "frontend/SceneRenderer.h"
#include "game_registry.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace kb {
namespace {

TEST(Sparks, ShowOnlyWhilePlayRunsAndOnActiveObjects) {
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  engine->frame(1.0 / 60.0);
  Scene& s = engine->scene();
  GameObject* spark = s.createObject("Spark");
  auto* ps = spark->addComponent<ParticleSystem>();
  ps->duration = 1.0f;
  ps->play();
  engine->frame(1.0 / 60.0);
  auto now = [&] { return visibleSparks(s, engine->time().timeScale).size(); };
  ASSERT_GT(now(), 0u);

  GameObject* pause = s.findByPath("HUD/Pause");
  ASSERT_NE(pause, nullptr);
  pause->sendMessage("ShowPausePanel");
  engine->frame(1.0 / 60.0);
  const float at = ps->elapsed();
  for (int i = 0; i < 120; ++i) engine->frame(1.0 / 60.0);
  EXPECT_EQ(now(), 0u);
  EXPECT_FLOAT_EQ(ps->elapsed(), at);  // frozen with the game

  pause->sendMessage("HidePausePanel");
  engine->frame(1.0 / 60.0);
  EXPECT_GT(now(), 0u);
  EXPECT_GT(ps->elapsed(), at);

  // Hidden, its burst is not drawn (the bout's own markers may have sparks of their own).
  const std::size_t all = now(), mine = ps->sparks().size();
  ASSERT_GT(mine, 0u);
  spark->setActive(false);
  EXPECT_EQ(now(), all - mine);
}

}  // namespace
}  // namespace kb
