// What makes a crowd of a thousand cheap: clips sampled once and shared (the poses they give are
// the keyed clip's), and far spectators posed in fewer frames while their clips' clocks run on.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "platform/anim/BakedClip.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ClipPlayback.h"

namespace kb {
namespace {

float angleBetween(const Quat& a, const Quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// Stands in for the renderer's camera, which the animation step knows by its type name only.
class Camera : public Component {
 public:
  template <class R>
  static void reflect(R&) {}
};

class CrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAnimTypes();
    test::TestEngine::reg<Camera>("Camera");
    AnimAssets::clear();
    // An uneven clip: keys bunched and spread, a turn over 170 degrees, a bob of the prop itself.
    files.write("clips", "cheer", R"({"length": 1.3, "loop": true, "bones": {
        "head": {"rotation": [[0, 0,0,0], [0.1, 40,0,10], [0.75, -30,170,0], [1.3, 0,0,0]]},
        ".": {"position": [[0, 0,0,0], [0.4, 0,0.3,0], [1.3, 0,0,0]]}}})");
    engine = std::make_unique<test::TestEngine>(files.catalogue());
    installAnimationSystem(engine->engine());
    engine->newScene("Stands");
  }
  GameObject* spectator(const std::string& name, const Vec3& at) {
    Scene& s = engine->scene();
    GameObject* p = s.createObject(name);
    p->transform().localPosition = at;
    s.createObject("head", p);
    auto* c = p->addComponent<ClipAnimation>();
    c->clips = {"cheer"};
    c->play("cheer");
    return p;
  }
  test::AssetDir files;
  std::unique_ptr<test::TestEngine> engine;
};

TEST_F(CrowdTest, SharedSamplesGiveTheKeyedClipsPose) {
  auto clip = AnimAssets::clip(engine->engine().catalogue(), "cheer");
  auto baked = BakedClip::of(clip);
  EXPECT_EQ(BakedClip::of(clip), baked);  // one table, however many spectators play it
  const BoneTrack& head = clip->tracks[0].bone == "head" ? clip->tracks[0] : clip->tracks[1];
  const std::size_t h = &head == &clip->tracks[0] ? 0 : 1;
  for (float t = 0.0f; t <= 1.3f; t += 0.0173f) {
    EXPECT_LT(angleBetween(baked->rotation(h, t), head.rotationAt(t)), 0.5f) << t;
    EXPECT_NEAR(baked->position(1 - h, t).y, clip->tracks[1 - h].positionAt(t).y, 0.002f) << t;
  }
}

TEST_F(CrowdTest, FarSpectatorsArePosedLessOftenAndKeepTheirClock) {
  GameObject* eye = engine->scene().createObject("Eye");
  eye->addComponent<Camera>();
  GameObject* near = spectator("Near", {0.0f, 0.0f, 5.0f});
  GameObject* far = spectator("Far", {0.0f, 0.0f, 60.0f});
  GameObject* nearHead = near->child("head");
  GameObject* farHead = far->child("head");
  int nearMoves = 0, farMoves = 0;
  Quat nearWas = nearHead->transform().localRotation, farWas = farHead->transform().localRotation;
  engine->step(60);  // the distances are judged
  for (int i = 0; i < 120; ++i) {
    engine->step();
    nearMoves += nearHead->transform().localRotation != nearWas;
    farMoves += farHead->transform().localRotation != farWas;
    nearWas = nearHead->transform().localRotation;
    farWas = farHead->transform().localRotation;
  }
  EXPECT_EQ(nearMoves, 120);
  EXPECT_NEAR(farMoves, 30, 2);  // every fourth frame
  // Both clocks ran every frame: the far one, when posed, stands where the near one does.
  const auto* a = near->getComponent<ClipAnimation>();
  const auto* b = far->getComponent<ClipAnimation>();
  EXPECT_FLOAT_EQ(a->time("cheer"), b->time("cheer"));
  bool together = false;
  for (int i = 0; i < 4 && !together; ++i) {
    engine->step();
    together = angleBetween(farHead->transform().localRotation, nearHead->transform().localRotation) < 0.1f;
  }
  EXPECT_TRUE(together);
}

}  // namespace
}  // namespace kb
