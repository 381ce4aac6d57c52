// The framing camera keeps its targets in the middle of the view as they move, without turning.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

class Framing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::TestEngine::reg<Camera>("Camera");
    test::TestEngine::reg<CameraFraming>("CameraFraming");
    Scene& s = t_.newScene("Bout");
    a_ = s.createObject("A");
    b_ = s.createObject("B");
    a_->transform().setPosition(Vec3(0, 0, -2.4f));
    b_->transform().setPosition(Vec3(0, 0, 2.4f));
    cam_ = s.createObject("Camera");
    cam_->transform().setPosition(Vec3(12.5f, 5.0f, 0.0f));
    cam_->transform().setRotation(fromEulerDegrees(Vec3(14, -90, 0)));
    cam_->addComponent<Camera>()->fieldOfView = 48.0f;
    framing_ = cam_->addComponent<CameraFraming>();
    framing_->targets = {Handle<GameObject>(a_), Handle<GameObject>(b_)};
  }

  // Where a point shows in the view, as fractions of the half width and half height (0 is the
  // middle, 1 the edge); z is its depth in front of the camera.
  Vec3 onScreen(const Vec3& p) const {
    const Quat q = cam_->transform().rotation();
    const Vec3 o = p - cam_->transform().position();
    const float z = glm::dot(o, q * kForward);
    const float tanV = std::tan(glm::radians(24.0f));
    return Vec3(glm::dot(o, q * kRight) / (z * tanV * framing_->aspect), glm::dot(o, q * kUp) / (z * tanV), z);
  }
  // Feet and head of both targets inside the allowed middle part, and the pair centred.
  void expectFramed() const {
    for (const GameObject* g : {a_, b_})
      for (float h : {0.0f, framing_->height}) {
        const Vec3 v = onScreen(g->transform().position() + kUp * h);
        EXPECT_GT(v.z, 0.0f);
        EXPECT_LE(std::fabs(v.x), framing_->screenWidth + 1e-3f) << g->name << " at height " << h;
        EXPECT_LE(std::fabs(v.y), framing_->screenHeight + 1e-3f) << g->name << " at height " << h;
      }
    const Vec3 mid = (a_->transform().position() + b_->transform().position()) * 0.5f + kUp * (framing_->height * 0.5f);
    const Vec3 m = onScreen(mid);
    EXPECT_NEAR(m.x, 0.0f, 1e-3f);
    EXPECT_NEAR(m.y, 0.0f, 1e-3f);
  }

  test::TestEngine t_;
  GameObject *a_ = nullptr, *b_ = nullptr, *cam_ = nullptr;
  CameraFraming* framing_ = nullptr;
};

TEST_F(Framing, FollowsTheTargetsIntoACornerWithoutTurning) {
  const Quat facing = cam_->transform().rotation();
  t_.step();
  expectFramed();  // on the first frame, at once

  // Into a corner and apart: the camera follows smoothly, not in one jump, and backs off to keep both.
  const float before = glm::distance(cam_->transform().position(), Vec3(0, 0.9f, 0));
  a_->transform().setPosition(Vec3(-4.0f, 0, -4.5f));
  b_->transform().setPosition(Vec3(-4.0f, 0, 4.5f));
  t_.step();
  EXPECT_GT(std::fabs(onScreen(a_->transform().position()).x), 0.0f);
  Vec3 goal;
  ASSERT_TRUE(framing_->goal(goal));
  EXPECT_GT(glm::distance(cam_->transform().position(), goal), 0.5f);
  t_.run(3.0);
  expectFramed();
  EXPECT_GT(glm::distance(cam_->transform().position(), Vec3(-4.0f, 0.9f, 0)), before);
  EXPECT_NEAR(std::fabs(glm::dot(cam_->transform().rotation(), facing)), 1.0f, 1e-5f);
}

TEST_F(Framing, HiddenTargetsAreLeftOutAndNoneLeavesTheCameraAlone) {
  t_.step();
  b_->setActive(false);
  a_->transform().setPosition(Vec3(2.0f, 0, -3.0f));
  t_.run(3.0);
  const Vec3 v = onScreen(a_->transform().position() + kUp * (framing_->height * 0.5f));
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);

  a_->setActive(false);
  const Vec3 still = cam_->transform().position();
  t_.run(1.0);
  EXPECT_EQ(cam_->transform().position(), still);
  // The game's clock stopped (a pause): the camera stays where it is too.
  a_->setActive(true);
  Time::setTimeScale(0.0);
  a_->transform().setPosition(Vec3(-3.0f, 0, 3.0f));
  t_.run(1.0);
  EXPECT_EQ(cam_->transform().position(), still);
  Time::setTimeScale(1.0);
}

}  // namespace
}  // namespace kb
