// A bout HUD written as scene data: controls bound to operations by name, laid out and pressed
// through screen positions as the desktop frontend sends them.
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneBuilder.h"
#include "platform/ui/UiFixture.h"

namespace kb {
namespace {

// Builds a HUD from JSON, installs it as the engine's scene and presses its controls with pointer
// events at screen positions. Each binding names an operation, which reaches the counters here
// through the names registered in reflect. Events are queued when pushed, so a step must follow
// before the counters are read.
struct Corner : Behaviour {
  int guardUp = 0, guardDown = 0, jabs = 0;
  void raise() { ++guardUp; }
  void lower() { ++guardDown; }
  void Lpunch() { ++jabs; }
  template <class R>
  static void reflect(R& r) {
    r.op("raise", &Corner::raise).op("lower", &Corner::lower).op("Lpunch", &Corner::Lpunch);
  }
};

// Bindings name their target in two forms, an object with a component type after # or a plain
// object name; both reach the Fighter's Corner.
const char* kHud = R"({
  "objects": [
    { "name": "Fighter", "components": [ { "type": "Corner" } ] },
    { "name": "HUD", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
      "children": [
        { "name": "Block", "position": [-20, 20, 0],
          "components": [
            { "type": "RectTransform", "anchor": [1, 0], "pivot": [1, 0], "size": [120, 120] },
            { "type": "Image", "color": [1, 1, 1, 0.5] },
            { "type": "PressControl",
              "onPress": [ { "target": "Fighter#Corner", "op": "raise" } ],
              "onRelease": [ { "target": "Fighter", "op": "lower" } ] } ] },
        { "name": "Jab", "position": [20, 20, 0],
          "components": [
            { "type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "size": [120, 120] },
            { "type": "Button", "onClick": [ { "target": "Fighter", "op": "Lpunch" } ] } ],
          "children": [
            { "name": "Caption", "components": [ { "type": "RectTransform", "fill": true },
                                                 { "type": "Label", "text": "<b>JAB</b>", "richText": true } ] } ] }
      ] }
  ]
})";

class SceneHud : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    test::TestEngine::reg<Corner>("Corner");
    std::vector<LoadError> errors;
    SceneBuilder b(t.engine().catalogue());
    auto scene = b.buildSceneFromJson("Match1", Json::parse(kHud), "hud.json", errors);
    // Report each load error before the assertion below, which ends SetUp at once if no scene was
    // built and would otherwise hide the reasons.
    for (const auto& e : errors) ADD_FAILURE() << e.text();
    ASSERT_TRUE(scene);
    t.engine().setScene(std::move(scene));
    corner = t.scene().findByPath("Fighter")->getComponent<Corner>();
  }
  void pointer(int id, Vec2 screen, bool down) {
    if (down) {
      PointerDown d;
      d.pointer = id;
      d.screen = screen;
      t.engine().input().push(d);
    } else {
      // A release carries just the pointer id, so callers pass an empty position.
      t.engine().input().push(PointerUp{id});
    }
  }
  Corner* corner = nullptr;
};

TEST_F(SceneHud, ControlsFromSceneDataAreLaidOutAndPressedByScreenPosition) {
  ui->setScreenSize(1920, 1080);  // 1.5 pixels per unit
  // Block spans 1140 to 1260 across and 20 to 140 up in canvas units; at 1.5 with y flipped its
  // left is 1710, its top (720 - 140) * 1.5 = 870 and its side 180.
  EXPECT_EQ(*ui->screenRect(*t.scene().findByPath("HUD/Block")), (ScreenRect{1710, 870, 180, 180}));
  // Caption fills Jab, so its rectangle is Jab's own, 20 * 1.5 = 30 from the left.
  EXPECT_EQ(*ui->screenRect(*t.scene().findByPath("HUD/Jab/Caption")), (ScreenRect{30, 870, 180, 180}));

  pointer(1, {1800, 960}, true);   // thumb on the guard
  pointer(2, {100, 1000}, true);   // other thumb on the jab's caption
  t.step();
  EXPECT_EQ(corner->guardUp, 1);
  EXPECT_EQ(corner->jabs, 0);
  pointer(2, {}, false);
  t.step();
  EXPECT_EQ(corner->jabs, 1);
  EXPECT_EQ(corner->guardDown, 0);  // still held
  pointer(1, {}, false);
  t.step();
  EXPECT_EQ(corner->guardDown, 1);
}

}  // namespace
}  // namespace kb
