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

// Frames until the drawn hand reaches the animated one after a change of state.
int framesToCatchUp(DrawnPoses& poses, Rig& r, const std::string& state, float dt) {
  const Vec3 live = Vec3(r.hand->transform().localToWorld()[3]);
  for (int frames = 1; frames < 120; ++frames) {
    poses.beginFrame(dt);
    if (glm::distance(r.drawnHand(poses, state), live) < 1e-4f) return frames;
  }
  return 120;
}

TEST(DrawnPose, GettingUpOffTheFloorEasesOverTheLongerFade) {
  test::TestEngine t;
  Rig r(t.newScene("T"));
  DrawnPoses poses;
  const float dt = 1.0f / 60.0f;
  // Down on his back: the top bone tipped over; then the next state stands him up at once.
  r.chest->transform().localRotation = glm::angleAxis(glm::radians(-88.0f), kRight);
  poses.beginFrame(dt);
  r.drawnHand(poses, "knockedout");
  r.chest->transform().localRotation = Quat(1, 0, 0, 0);
  const int rising = framesToCatchUp(poses, r, "back", dt);
  EXPECT_GT(rising, static_cast<int>(DrawnPoses::kFade / dt) + 2);
  EXPECT_LE(rising, static_cast<int>(DrawnPoses::kRiseFade / dt) + 2);
  // Standing, a change of state takes the short fade again.
  r.arm->transform().localRotation = glm::angleAxis(glm::radians(-90.0f), kRight);
  EXPECT_LE(framesToCatchUp(poses, r, "jab", dt), static_cast<int>(DrawnPoses::kFade / dt) + 2);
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

TEST(DrawnPose, APlantedFootStaysPutUntilCarriedAStrideThenSteps) {
  test::TestEngine t;
  Scene& s = t.newScene("T");
  GameObject* root = s.createObject("Fighter");
  GameObject* pelvis = s.createObject("pelvis", root);
  pelvis->transform().localPosition = Vec3(0, 1.75f, 0);
  GameObject* thigh = s.createObject("lThigh", pelvis);
  thigh->transform().localPosition = Vec3(-0.2f, -0.1f, 0);
  thigh->transform().localRotation = glm::angleAxis(glm::radians(-15.0f), kRight);
  GameObject* shin = s.createObject("lShin", thigh);
  shin->transform().localPosition = Vec3(0, -0.85f, 0);
  shin->transform().localRotation = glm::angleAxis(glm::radians(30.0f), kRight);
  GameObject* foot = s.createObject("lFoot", shin);
  foot->transform().localPosition = Vec3(0, -0.78f, 0);
  DrawnPoses poses;
  auto drawnFoot = [&] { return Vec3(poses.world(*foot, *root, "forward")[3]); };
  poses.beginFrame(1.0f / 60.0f);
  const Vec3 planted = drawnFoot();
  ASSERT_LT(planted.y, DrawnPoses::kPlantedHeight);
  // The animation slides the whole fighter forward, foot and all, 2 cm a frame.
  int stepped = -1;
  for (int i = 1; i <= 30 && stepped < 0; ++i) {
    root->transform().localPosition = Vec3(0, 0, 0.02f * static_cast<float>(i));
    poses.beginFrame(1.0f / 60.0f);
    const Vec3 drawn = drawnFoot();
    if (glm::distance(Vec3(drawn.x, 0, drawn.z), Vec3(planted.x, 0, planted.z)) > 1e-3f) stepped = i;
  }
  // It kept its place while the fighter moved up to a stride, and the knee, not the foot, gave.
  EXPECT_GE(stepped, static_cast<int>(DrawnPoses::kStride / 0.02f));
  EXPECT_LE(stepped, static_cast<int>(DrawnPoses::kStride / 0.02f) + 2);
  // The bones themselves went where the animation put them.
  EXPECT_NEAR(Vec3(foot->transform().localToWorld()[3]).z, planted.z + 0.02f * static_cast<float>(stepped), 1e-4f);
}

}  // namespace
}  // namespace kb
