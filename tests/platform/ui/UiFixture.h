/*
 * Gives UI tests a fresh engine and scene per test, with the UI system found and ready in ui. A
 * test makes a canvas first, then hangs elements, buttons or press controls under it, and reads
 * the results back through ui.
 */
#pragma once
// A scene with one engine-installed UI system and helpers to put elements on canvases.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "support/TestEngine.h"

namespace kb::test {

class UiFixture : public ::testing::Test {
 protected:
  // Input is static, so it is reset here lest one test's presses reach the next. The system must
  // be installed before it can be looked up.
  void SetUp() override {
    registerUiTypes();
    Input::reset();
    installUiSystem(t.engine());
    ui = t.engine().system<UiSystem>();
    t.newScene("Menu");
  }

  GameObject* canvas(const std::string& name, Vec2 reference = {1280, 720}, int sortOrder = 0) {
    GameObject* o = t.scene().createObject(name);
    auto* c = o->addComponent<Canvas>();
    c->referenceResolution = reference;
    c->sortOrder = sortOrder;
    return o;
  }
  // An element with a RectTransform; anchor and pivot from the bottom-left.
  GameObject* element(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 size,
                      Vec2 offset = {0, 0}) {
    GameObject* o = t.scene().createObject(name, parent);
    auto* r = o->addComponent<RectTransform>();
    r->anchor = anchor;
    r->pivot = pivot;
    r->size = size;
    // The offset lives in the object's transform, not in the RectTransform.
    o->transform().localPosition = Vec3(offset.x, offset.y, 0.0f);
    return o;
  }
  // With the anchor at the parent's bottom-left and the pivot in the middle, center is measured
  // from that corner.
  Button* button(GameObject* parent, const std::string& name, Vec2 center, Vec2 size = {100, 100}) {
    return element(parent, name, {0, 0}, {0.5f, 0.5f}, size, center)->addComponent<Button>();
  }
  PressControl* pressControl(GameObject* parent, const std::string& name, Vec2 center, Vec2 size = {100, 100}) {
    return element(parent, name, {0, 0}, {0.5f, 0.5f}, size, center)->addComponent<PressControl>();
  }

  TestEngine t;
  UiSystem* ui = nullptr;
};

}  // namespace kb::test
