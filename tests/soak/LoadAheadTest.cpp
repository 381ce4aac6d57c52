// What a match does while it loads, so that none of its frames waits: its sounds are made, its
// animation files read, and a restarted bout reads no scene file again.
#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace kb {
namespace {

TEST(LoadAhead, AMatchMakesItsSoundsWhileLoadingAndIsParsedOnce) {
  auto engine = createGameEngine();
  auto* audio = engine->system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->clips().made("win"));
  std::string err;
  ASSERT_TRUE(engine->loadNow("Match1", &err)) << err;
  // Played only when the bout is decided, or at a point when a blow lands.
  for (const char* clip : {"win", "lose", "ready", "knockout", "punch", "boutMusic", "bell"})
    EXPECT_TRUE(audio->clips().made(clip)) << clip;
  EXPECT_FALSE(audio->clips().made("menuMusic"));  // no scene of the bout names it
  const std::size_t parses = engine->catalogue().parses();
  for (int i = 0; i < 60; ++i) engine->frame(1.0 / 60.0);
  ASSERT_TRUE(engine->loadNow("Match1", &err)) << err;
  EXPECT_EQ(engine->catalogue().parses(), parses);
}

}  // namespace
}  // namespace kb
