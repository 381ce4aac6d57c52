// The synthesised clips: every role is there, sounds, stays in range and is the same for a seed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/ClipLibrary.h"

namespace kb {
namespace {

TEST(ClipLibrary, EveryRoleIsSynthesisedWithinRange) {
  const ClipLibrary& lib = ClipLibrary::standard();
  for (const char* name : {"punch", "swing", "bell", "crowd", "ready", "win", "lose", "click", "buzzer", "menuMusic",
                           "boutMusic", "hit", "knockout", "grunt"}) {
    SCOPED_TRACE(name);
    auto c = lib.find(name);
    ASSERT_NE(c, nullptr);
    ASSERT_GT(c->length(), 100u);
    float peak = 0.0f;
    for (std::size_t i = 0; i < c->length(); ++i) peak = std::max(peak, std::fabs(c->sample(i)));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);  // audible, not silence
  }
  EXPECT_TRUE(lib.find("menuMusic")->music);
  EXPECT_FALSE(lib.find("punch")->music);
}

TEST(ClipLibrary, SameSeedSameSamplesOtherSeedOtherNoise) {
  ClipLibrary a = ClipLibrary::synthesise(7), b = ClipLibrary::synthesise(7), c = ClipLibrary::synthesise(8);
  for (const auto& name : a.names()) EXPECT_EQ(a.find(name)->pcm, b.find(name)->pcm) << name;
  EXPECT_NE(a.find("punch")->pcm, c.find("punch")->pcm);
  // Made on first use, a clip has the same samples as made up front.
  ClipLibrary lazy = ClipLibrary::recipes(7);
  EXPECT_EQ(lazy.names(), a.names());
  EXPECT_EQ(lazy.find("bell")->pcm, a.find("bell")->pcm);
  EXPECT_EQ(lazy.find("nothing"), nullptr);
}

// Made ahead on a thread of its own, every clip is the one made in place; asking for one waits
// for it, and a library moved meanwhile keeps them all.
TEST(ClipLibrary, MadeAheadOnAThreadTheSameAsInPlace) {
  ClipLibrary a = ClipLibrary::synthesise(7);
  ClipLibrary ahead = ClipLibrary::recipes(7);
  ahead.prepareAllInBackground();
  EXPECT_EQ(ahead.find("boutMusic")->pcm, a.find("boutMusic")->pcm);
  ClipLibrary moved = std::move(ahead);
  EXPECT_TRUE(moved.allMade());
  for (const auto& name : a.names()) EXPECT_EQ(moved.find(name)->pcm, a.find(name)->pcm) << name;
  ClipLibrary some = ClipLibrary::recipes(7);
  some.prepare({"bell", "not a clip", "Ring/Referee"});
  EXPECT_TRUE(some.made("bell"));
  EXPECT_FALSE(some.made("win"));
  EXPECT_FALSE(some.allMade());
}

}  // namespace
}  // namespace kb
