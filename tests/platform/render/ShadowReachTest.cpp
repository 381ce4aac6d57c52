// Where the sun's shadows can fall: a surface is drawn without looking into the shadow map only
// when no caster's shadow can touch it, so a miss here would lose a shadow on screen.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ShadowReach.h"

namespace kb {
namespace {

Bounds box(Vec3 centre, Vec3 half) { return {centre - half, centre + half}; }

struct ReachCase {
  const char* name;
  Vec3 sun;
  Bounds receiver;
  bool reached;
};

TEST(ShadowReach, SweepsEachCasterAlongTheSun) {
  // A fighter-sized caster standing on the canvas at the origin.
  const Bounds fighter = box({0, 0.9f, 0}, {0.4f, 0.9f, 0.4f});
  const Vec3 slanted = glm::normalize(Vec3(-0.3f, -0.8f, 0.5f));
  const ReachCase cases[] = {
      {"the floor under it, sun overhead", {0, -1, 0}, box({0, -0.1f, 0}, {5, 0.1f, 5}), true},
      {"a patch beside it, sun overhead", {0, -1, 0}, box({3, -0.1f, 0}, {1, 0.1f, 1}), false},
      {"a patch down-sun", slanted, box({-0.8f, -0.1f, 1.2f}, {0.3f, 0.1f, 0.3f}), true},
      {"a patch up-sun", slanted, box({0.8f, -0.1f, -1.2f}, {0.3f, 0.1f, 0.3f}), false},
      {"a bench far down-sun, higher than the shadow is there", slanted, box({-8, 1.0f, 12}, {1, 0.1f, 1}), false},
      {"a lamp above it", {0, -1, 0}, box({0, 5, 0}, {0.2f, 0.2f, 0.2f}), false},
      {"a wall it stands against, sun sideways", {1, 0, 0}, box({2, 1, 0}, {0.1f, 2, 2}), true},
  };
  for (const ReachCase& c : cases) {
    ShadowReach reach(c.sun);
    reach.addCaster(fighter);
    EXPECT_EQ(reach.reaches(c.receiver), c.reached) << c.name;
  }
  EXPECT_FALSE(ShadowReach({0, -1, 0}).reaches(box({0, 0, 0}, {9, 9, 9}))) << "no caster, no shadow";
}

TEST(ShadowReach, FootprintOnTheFloor) {
  // A 2 m post at the origin, the sun down at 45 degrees toward +x: its shadow on the floor runs
  // from its foot 2 m along +x; nothing falls on a plane above it or from a caster below the plane.
  ShadowReach reach(glm::normalize(Vec3(1, -1, 0)));
  reach.addCaster(box({0, 1, 0}, {0.1f, 1, 0.1f}));
  reach.addCaster(box({0, -3, 0}, {0.1f, 0.1f, 0.1f}));
  const std::vector<Bounds> floor = reach.onPlane(0.0f);
  ASSERT_EQ(floor.size(), 1u);
  EXPECT_NEAR(floor[0].lo.x, -0.1f, 1e-4f);
  EXPECT_NEAR(floor[0].hi.x, 2.1f, 1e-4f);
  EXPECT_NEAR(floor[0].lo.z, -0.1f, 1e-4f);
  EXPECT_NEAR(floor[0].hi.z, 0.1f, 1e-4f);
  EXPECT_TRUE(reach.onPlane(2.5f).empty());
  // A fighter's box dips below the canvas it stands on: its shadow still falls on the canvas.
  ShadowReach fighter(glm::normalize(Vec3(1, -1, 0)));
  fighter.addCaster(box({0, 0.8f, 0}, {0.3f, 1.0f, 0.3f}));
  const std::vector<Bounds> canvas = fighter.onPlane(0.0f);
  ASSERT_EQ(canvas.size(), 1u);
  EXPECT_NEAR(canvas[0].lo.x, -0.3f, 1e-4f);
  EXPECT_NEAR(canvas[0].hi.x, 2.1f, 1e-4f);
}

TEST(ShadowReach, BoundsFollowTheFrame) {
  // A 10 m rope along x, turned a quarter about y and lifted: it runs along z at 1.1 m.
  const glm::mat4 frame =
      glm::rotate(glm::translate(glm::mat4(1.0f), Vec3(5, 1.1f, 0)), glm::radians(90.0f), Vec3(0, 1, 0));
  const Bounds b = boundsOf(frame, Vec3(5, 0.03f, 0.03f));
  EXPECT_NEAR(b.lo.z, -5, 1e-4f);
  EXPECT_NEAR(b.hi.z, 5, 1e-4f);
  EXPECT_NEAR(b.lo.x, 4.97f, 1e-4f);
  EXPECT_NEAR(b.hi.y, 1.13f, 1e-4f);
}

}  // namespace
}  // namespace kb
