// The drawn pose: as the animation left it, eased across a change of state, breathing when idle;
// the bone objects themselves are never touched.
#include <gtest/gtest.h>

#include "platform/render/DrawnPose.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

struct Rig {
  explicit Rig(Scene& s) {
    root = s.createObject("Fighter");
    chest = s.createObject("chest", root);
    chest->transform().localPosition = Vec3(0, 2, 0);
    arm = s.createObject("arm", chest);
    arm->transform().localPosition = Vec3(0.5f, 0, 0);
    hand = s.createObject("hand", arm);
    hand->transform().localPosition = Vec3(0, -1, 0);
  }
  Vec3 drawnHand(DrawnPoses& p, const std::string& state) { return Vec3(p.world(*hand, *root, state)[3]); }
  GameObject *root, *chest, *arm, *hand;
};

TEST(DrawnPose, EasesAcrossAChangeOfStateAndLeavesTheBonesAsAnimated) {
  test::TestEngine t;
  Rig r(t.newScene("T"));
  DrawnPoses poses;
  const float dt = 1.0f / 60.0f;
  poses.beginFrame(dt);
  EXPECT_NEAR(glm::distance(r.drawnHand(poses, "jab"), Vec3(0.5f, 1, 0)), 0.0f, 1e-5f);
  // The animation turns the arm forward by a quarter and changes state in the same frame.
  r.arm->transform().localRotation = glm::angleAxis(glm::radians(-90.0f), kRight);
  const Vec3 live = Vec3(r.hand->transform().localToWorld()[3]);
  poses.beginFrame(dt);
  const Vec3 first = r.drawnHand(poses, "block");
  EXPECT_GT(glm::distance(first, live), 0.5f) << "a state change shows no jump";
  float last = glm::distance(first, live);
  int frames = 1;
  while (frames < 60) {
    poses.beginFrame(dt);
    const float d = glm::distance(r.drawnHand(poses, "block"), live);
    ++frames;
    if (d < 1e-4f) break;
    EXPECT_LT(d, last);
    last = d;
  }
  // Caught up within the fade (to the frame), and the bone kept the animation's pose throughout.
  EXPECT_LE(frames, static_cast<int>(DrawnPoses::kFade / dt) + 2);
  EXPECT_NEAR(glm::distance(Vec3(r.hand->transform().localToWorld()[3]), live), 0.0f, 1e-6f);
}

TEST(DrawnPose, BreathesInTheChestOnlyWhileIdle) {
  test::TestEngine t;
  Rig r(t.newScene("T"));
  DrawnPoses poses;
  float idleMoved = 0.0f, jabMoved = 0.0f;
  const Vec3 rest(0.5f, 1, 0);
  for (int i = 0; i < 240; ++i) {
    poses.beginFrame(1.0f / 60.0f);
    idleMoved = std::max(idleMoved, glm::distance(r.drawnHand(poses, "Idle"), rest));
  }
  DrawnPoses other;
  for (int i = 0; i < 240; ++i) {
    other.beginFrame(1.0f / 60.0f);
    jabMoved = std::max(jabMoved, glm::distance(r.drawnHand(other, "jab"), rest));
  }
  EXPECT_GT(idleMoved, 0.01f);
  EXPECT_LT(idleMoved, 0.1f);
  EXPECT_EQ(jabMoved, 0.0f);
}

}  // namespace
}  // namespace kb
