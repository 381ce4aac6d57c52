#pragma once
// A player at the keyboard, mouse, touch screen and gamepad: SDL events as the window gives them,
// through the frontend's input mapping into the whole game's engine (real scenes, an in-memory
// progress store).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bout/BoutTestScene.h"
#include "career/menu/PausePanel.h"
#include "frontend/InputMapper.h"
#include "frontend/SdlEvents.h"
#include "game_registry.h"
#include "platform/input/Input.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"

namespace kb::test {

class PlayerInput : public ::testing::Test {
 public:
  void SetUp() override {
    resetBoutStatics();
    PausePanel::Ispause = false;
    Input::reset();
    ProgressStore::openInMemory();
    engine = createGameEngine();
    engine->system<UiSystem>()->setScreenSize(1280, 720);
    mapper = std::make_unique<InputMapper>(*engine);
  }
  void TearDown() override {
    mapper.reset();
    engine.reset();
    ProgressStore::close();
  }

  void load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(engine->loadNow(scene, &error)) << error;
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
  }
  void send(const SDL_Event& e) { mapper->handle(e, Vec2(1.0f), Vec2(1280, 720)); }
  void key(SDL_Keycode k, bool down, Uint16 mod = 0) { send(sdlKey(k, down, mod)); }
  // Down, a frame, up, a frame: a key pressed as a player does.
  void tapKey(SDL_Keycode k, Uint16 mod = 0) {
    key(k, true, mod);
    frames(1);
    key(k, false, mod);
    frames(1);
  }
  void pad(int button, bool down) { send(sdlPad(button, down)); }
  void tapPad(int button) {
    pad(button, true);
    frames(1);
    pad(button, false);
    frames(1);
  }
  void mouse(bool down, Vec2 p) { send(sdlMouse(down, p)); }
  void finger(bool down, SDL_FingerID id, Vec2 p) { send(sdlFinger(down, id, p)); }
  // The middle of a scene object on screen (it must be on a canvas).
  Vec2 at(const std::string& path) {
    GameObject* o = engine->scene().findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return Vec2(-1.0f);
    auto r = engine->system<UiSystem>()->screenRect(*o);
    EXPECT_TRUE(r.has_value()) << path;
    return r ? r->center() : Vec2(-1.0f);
  }
  void click(const std::string& path) {
    const Vec2 p = at(path);
    mouse(true, p);
    frames(1);
    mouse(false, p);
    frames(1);
  }
  GameObject* focus() { return engine->system<UiSystem>()->focus(); }
  std::string focusName() {
    GameObject* f = focus();
    return f ? f->name : std::string();
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<InputMapper> mapper;
};

}  // namespace kb::test
