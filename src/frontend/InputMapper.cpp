/*
 * Gives each source of input a pointer number, which ties a press to its release. handle() sorts
 * the SDL events: mouse and fingers go through pointerDown() and pointerUp(), while mapped keys,
 * pad buttons and sticks go through physical(), which tries pressAction() on a control found in
 * the scene and otherwise sends a focus event. held_ records what is physically down and
 * pointersDown_ what is pressed in the engine; sceneChanged() relies on that difference to press
 * again in a new scene. The axis and the back key have state of their own and send an event only
 * when their combined value changes.
 */
#include "frontend/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/PointerRouter.h"
#include "frontend/UiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

// The number ranges must stay apart, since one set holds them all: the mouse is 0, fingers run
// from 1 to 999, keys start at 1000 and the pad at 2000.
constexpr int kMousePointer = 0;
constexpr int kKeyPointerBase = 1000;
constexpr int kPadPointerBase = 2000;
constexpr float kStickHold = 0.5f;

const ControlAction kWalkForward{"walkForwardController", nullptr};
const ControlAction kWalkBack{"walkBackController", nullptr};
const ControlAction kPivotLeft{"LeftPivot", nullptr};
const ControlAction kPivotRight{"rightPivot", nullptr};
const ControlAction kStepLeft{"Moveleft", nullptr};
const ControlAction kStepRight{"moveRight", nullptr};
const ControlAction kGuard{"Block", nullptr};
const ControlAction kGuardLeft{"LBlock", nullptr};
const ControlAction kGuardRight{"RBlock", nullptr};
const ControlAction kJab{nullptr, "Lpunch"};
const ControlAction kCross{nullptr, "Rpunch"};
const ControlAction kHook{nullptr, "hook"};
const ControlAction kUppercut{nullptr, "uppercut"};
const ControlAction kKick{nullptr, "roundKick"};
const ControlAction kKnee{nullptr, "knee"};
const ControlAction kParry{nullptr, "Rblock"};
bool bindsOp(const std::vector<Binding>& bindings, const char* op) {
  return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& b) { return b.op == op; });
}

// An action with a behaviour is matched by component type name and its op is then ignored;
// otherwise the op must be among the bindings of a Button's click or a PressControl's press.
bool matches(const GameObject& o, const ControlAction& a) {
  if (a.behaviour) {
    // Carrying the behaviour is not enough: the object also needs a component that a pointer can
    // press.
    if (!o.getComponent<PressControl>() && !o.getComponent<Button>()) return false;
    for (const auto& c : o.components())
      if (c->alive() && c->type() && c->type()->name == a.behaviour) return true;
    return false;
  }
  if (const Button* b = o.getComponent<Button>(); b && bindsOp(b->onClick, a.op)) return true;
  if (const PressControl* p = o.getComponent<PressControl>(); p && bindsOp(p->onPress, a.op)) return true;
  return false;
}

// Depth first, a parent before its children, and the first match wins. An inactive or dying object
// rules out its whole subtree, but one that matches and can't be reached does not: its children
// are still tried. Without a UI system reachability is not asked.
GameObject* search(GameObject& o, const ControlAction& a, const UiSystem* ui) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return nullptr;
  if (matches(o, a) && (!ui || ui->reachable(o))) return &o;
  for (const auto& ch : o.children())
    if (GameObject* hit = search(*ch, a, ui)) return hit;
  return nullptr;
}

// The hold actions, for a finger whose control is gone with its scene.
const ControlAction* const kHolds[] = {&kWalkForward, &kWalkBack, &kPivotLeft, &kPivotRight, &kStepLeft,
                                       &kStepRight,   &kGuard,    &kGuardLeft, &kGuardRight};

// Returns a pointer to one of the constants above, so held_ can keep it for as long as the program
// runs. With several matching types the order of kHolds decides.
const ControlAction* holdActionOf(const std::vector<std::string>& types) {
  for (const ControlAction* a : kHolds)
    if (std::find(types.begin(), types.end(), a->behaviour) != types.end()) return a;
  return nullptr;
}

// Where a key or pad button has no control, the focus kind it stands for.
int navKindOfKey(SDL_Keycode k, bool shift) {
  // The result is an int so that -1 can mean no focus kind; physical() sends a focus event only
  // for values from 0 up.
  switch (k) {
    case SDLK_UP: return NavEvent::Up;
    case SDLK_DOWN: return NavEvent::Down;
    case SDLK_LEFT: return NavEvent::Left;
    case SDLK_RIGHT: return NavEvent::Right;
    case SDLK_TAB: return shift ? NavEvent::Previous : NavEvent::Next;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return NavEvent::Press;
    default: return -1;
  }
}

int navKindOfPad(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return NavEvent::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return NavEvent::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return NavEvent::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return NavEvent::Right;
    case SDL_CONTROLLER_BUTTON_A: return NavEvent::Press;
    default: return -1;
  }
}

// The gamepad: face buttons are attacks, shoulders and triggers the rest of the moves.
const ControlAction* padAction(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return &kJab;
    case SDL_CONTROLLER_BUTTON_X: return &kCross;
    case SDL_CONTROLLER_BUTTON_Y: return &kHook;
    case SDL_CONTROLLER_BUTTON_B: return &kUppercut;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return &kKick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return &kGuard;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return &kGuardRight;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return &kParry;  // the left guard is held on the left trigger
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return &kWalkForward;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return &kWalkBack;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return &kPivotLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return &kPivotRight;
    default: return nullptr;
  }
}

}  // namespace

const std::map<SDL_Keycode, ControlAction>& keyActions() {
  // Built once, on the first call, and not changed afterwards. handle() depends on this: it stores
  // pointers to the map's values in held_ and derives pointer numbers from the entries' positions.
  // Key names SDL doesn't know are skipped, and if two bindings name the same key the later one
  // wins.
  static const std::map<SDL_Keycode, ControlAction> map = [] {
    std::map<SDL_Keycode, ControlAction> m;
    for (const KeyBinding& b : keyBindings())
      for (const char* key : b.keys)
        if (const SDL_Keycode k = SDL_GetKeyFromName(key); k != SDLK_UNKNOWN) m[k] = ControlAction{b.behaviour, b.op};
    return m;
  }();
  return map;
}

GameObject* findControl(const Scene& scene, const ControlAction& action) {
  const UiSystem* ui = UiSystem::current();
  for (const auto& top : scene.root().children())
    if (GameObject* hit = search(*top, action, ui)) return hit;
  return nullptr;
}

InputMapper::InputMapper(Engine& engine) : engine_(engine) {
  if (UiSystem* ui = engine_.system<UiSystem>())
    sceneListener_ = ui->addSceneListener([this](const auto& held) { sceneChanged(held); });
}

InputMapper::~InputMapper() {
  // The listener captured this, so it has to be gone before the mapper is.
  if (UiSystem* ui = engine_.system<UiSystem>()) ui->removeSceneListener(sceneListener_);
}

// The old scene's controls let go as it ended; whatever is still physically down presses the
// new scene's control of the same action.
void InputMapper::sceneChanged(const std::map<int, std::vector<std::string>>& heldTypes) {
  // Keys and pad buttons are in held_ already; a mouse or finger press is not, so its action is
  // worked out from the types of the control it held. Finger 3 on a "Block" control gets held_[3]
  // = &kGuard.
  for (const auto& [pointer, types] : heldTypes)
    if (!held_.count(pointer) && pointersDown_.count(pointer))
      if (const ControlAction* a = holdActionOf(types)) held_[pointer] = a;
  // Cleared before pressing again, because pressAction() takes a pointer still in this set for one
  // already pressed and would do nothing.
  pointersDown_.clear();
  // Hold actions only: an attack key kept down through the change does not strike in the new
  // scene.
  for (const auto& [pointer, action] : held_)
    if (action && action->behaviour) pressAction(pointer, *action, true);
}

Vec2 InputMapper::toScreen(float x, float y, const Vec2& scale) const { return Vec2(x * scale.x, y * scale.y); }

// A pointer goes down: as it is, or, in the left-handed layout, aimed at the control drawn under
// it (the HUD is drawn mirrored, the UI system lays it out as the scene says).
void InputMapper::pointerDown(int pointer, const Vec2& p) {
  PointerDown e{pointer, p, {}};
  if (mirrored_)
    if (const UiSystem* ui = UiSystem::current()) {
      GameObject* hit = displayedHit(*ui, p, true);
      // The target is set only where the mirrored picture and the scene's own layout disagree
      // about what lies under the point.
      if (hit && hit != ui->hitTest(p)) {
        e.target = hit;
        // The point moves to the control's centre as laid out, so that position and target agree.
        if (auto r = ui->screenRect(*hit)) e.screen = r->center();
      }
    }
  engine_.input().push(e);
  pointersDown_.insert(pointer);
}

// A second press of a pointer already down counts as done and sends nothing. A release sends an
// event only if the pointer is still in pointersDown_, so a key whose press was cleared by a scene
// change and not repeated sends no stray PointerUp.
bool InputMapper::pressAction(int pointer, const ControlAction& action, bool down) {
  if (down) {
    if (pointersDown_.count(pointer)) return true;
    GameObject* target = findControl(engine_.scene(), action);
    if (!target) return false;
    PointerDown e;
    e.pointer = pointer;
    e.target = target;
    if (auto* ui = UiSystem::current())
      if (auto r = ui->screenRect(*target)) e.screen = r->center();
    engine_.input().push(e);
    pointersDown_.insert(pointer);
  } else if (pointersDown_.erase(pointer)) {
    engine_.input().push(PointerUp{pointer});
  }
  return true;
}

// The control comes first and the focus is the fallback, so an arrow key that presses a fight
// control does not move the focus as well.
void InputMapper::physical(int pointer, const ControlAction* action, bool down, int nav) {
  if (down) {
    // Recorded even when the scene has no such control, so that the next scene can press its own.
    held_[pointer] = action;
    if (action && pressAction(pointer, *action, true)) return;
    if (nav >= 0) {
      navHeld_[pointer] = nav;
      engine_.input().push(NavEvent{static_cast<NavEvent::Kind>(nav)});
    }
    return;
  }
  held_.erase(pointer);
  if (action) pressAction(pointer, *action, false);
  // The release follows what the press did, not the nav passed now: the scene may have changed in
  // between. Only Press has a matching Release; the moves of the focus are complete when sent.
  if (auto it = navHeld_.find(pointer); it != navHeld_.end()) {
    if (it->second == NavEvent::Press) engine_.input().push(NavEvent{NavEvent::Release});
    navHeld_.erase(it);
  }
}

void InputMapper::pointerUp(int pointer) {
  // Sent whether or not the pointer is still in pointersDown_, unlike the release in
  // pressAction(). Erasing held_ below matters for a finger that sceneChanged() gave an action.
  engine_.input().push(PointerUp{pointer});
  pointersDown_.erase(pointer);
  held_.erase(pointer);
}

void InputMapper::pushAxis() {
  // Left and right keys together cancel out. The stick replaces the keys only when it is further
  // from zero: with no key down a stick at 0.6 gives 0.6, but with the left key down the result
  // stays -1.
  float v = keyAxis_[1] - keyAxis_[0];
  if (std::fabs(stickAxis_) > std::fabs(v)) v = stickAxis_;
  // SDL's lowest axis value, -32768, divided by 32767 falls just below -1.
  v = std::clamp(v, -1.0f, 1.0f);
  if (v != lastAxis_) {
    engine_.input().push(AxisEvent{"Horizontal", v});
    lastAxis_ = v;
  }
}

// The back key: the game (or the UI's back button) sees one press however many keys and buttons
// hold it down.
void InputMapper::back(int pointer, bool down) {
  const bool wasDown = !backDown_.empty();
  if (down) backDown_.insert(pointer);
  else backDown_.erase(pointer);
  // Sends only when the set turns from empty to filled or back. With Escape and Start both down,
  // letting go of one sends nothing and letting go of the other sends the release.
  if (wasDown != !backDown_.empty()) engine_.input().push(KeyEvent{"Escape", down});
}

void InputMapper::gamepadButton(int button, bool down) {
  const int pointer = kPadPointerBase + button;
  if (button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK) {
    back(pointer, down);
    return;
  }
  const ControlAction* a = padAction(button);
  // B is an uppercut in a bout and the back key where there is no uppercut to throw.
  if (button == SDL_CONTROLLER_BUTTON_B) {
    if (down && !findControl(engine_.scene(), *a)) {
      back(pointer, true);
      return;
    }
    // The release goes the way its press went, even if an uppercut control has appeared since;
    // otherwise the back key would stay down.
    if (!down && backDown_.count(pointer)) {
      back(pointer, false);
      return;
    }
  }
  if (!a) return;
  physical(pointer, a, down, navKindOfPad(button));
}

void InputMapper::gamepadAxis(int axis, float value) {
  // A moving stick reports many values, so only a crossing of the threshold is passed on. The ids
  // from 100 to 107 lie above the pad's button numbers and share their base.
  auto hold = [&](int id, const ControlAction& a, bool on) {
    if (stickHolds_[id] == on) return;
    stickHolds_[id] = on;
    physical(kPadPointerBase + id, &a, on, kNoNav);
  };
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      // Small readings around the centre count as zero, so a stick at rest does not drift: 0.15
      // becomes 0, while 0.25 passes unchanged.
      stickAxis_ = std::fabs(value) < 0.2f ? 0.0f : value;
      pushAxis();
      // Both directions are checked on every event, so a stick thrown from -0.8 to 0.8 in one step
      // lets go of 100 and presses 101.
      hold(100, kPivotLeft, value < -kStickHold);
      hold(101, kPivotRight, value > kStickHold);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      // SDL reports a stick pushed up as negative.
      hold(102, kWalkForward, value < -kStickHold);
      hold(103, kWalkBack, value > kStickHold);
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      hold(104, kStepLeft, value < -kStickHold);
      hold(105, kStepRight, value > kStickHold);
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: hold(106, kKnee, value > kStickHold); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: hold(107, kGuardLeft, value > kStickHold); break;
    default: break;
  }
}

void InputMapper::handle(const SDL_Event& e, const Vec2& scale, const Vec2& screen) {
  screen_ = screen;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL can also report touches as mouse events; without this check a finger would press
      // twice, once as itself and once as the mouse.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), scale);
      mouseInside_ = true;
      if (mouseDown_) engine_.input().push(PointerMove{kMousePointer, mouse_});
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), scale);
      mouseDown_ = true;
      pointerDown(kMousePointer, mouse_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), scale);
      mouseDown_ = false;
      // The move goes first, so the release happens at the point where the button came up.
      engine_.input().push(PointerMove{kMousePointer, mouse_});
      pointerUp(kMousePointer);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      break;
    case SDL_FINGERDOWN: {
      // SDL's finger ids can be any 64-bit number, so each touch gets a short one of its own;
      // after 999 the count starts again at 1.
      const int id = nextFinger_++;
      if (nextFinger_ >= kKeyPointerBase) nextFinger_ = 1;
      fingers_[e.tfinger.fingerId] = id;
      // Finger positions run from 0 to 1 across the window. Dividing by the scale cancels the one
      // in toScreen(): 0.5 on a 2560 pixel wide screen at scale 2 gives 640, then 1280.
      const Vec2 p = toScreen(e.tfinger.x * screen.x / scale.x, e.tfinger.y * screen.y / scale.y, scale);
      pointerDown(id, p);
      break;
    }
    case SDL_FINGERMOTION:
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
        engine_.input().push(
            PointerMove{it->second, toScreen(e.tfinger.x * screen.x / scale.x, e.tfinger.y * screen.y / scale.y, scale)});
      break;
    case SDL_FINGERUP:
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
        engine_.input().push(
            PointerMove{it->second, toScreen(e.tfinger.x * screen.x / scale.x, e.tfinger.y * screen.y / scale.y, scale)});
        pointerUp(it->second);
        fingers_.erase(it);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Auto-repeat would otherwise send the key and its focus move again while it is held.
      if (e.key.repeat) break;
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        // Escape is 999 and Android's back 998. They live only in backDown_ and are not sent as
        // pointers, so they can't clash with a finger.
        back(kKeyPointerBase - 1 - (k == SDLK_AC_BACK), down);
        break;
      }
      if (const char* name = SDL_GetKeyName(k); name && *name) engine_.input().push(KeyEvent{name, down});
      if (k == SDLK_LEFT || k == SDLK_a) keyAxis_[0] = down ? 1.0f : 0.0f;
      if (k == SDLK_RIGHT || k == SDLK_d) keyAxis_[1] = down ? 1.0f : 0.0f;
      pushAxis();
      const auto& map = keyActions();
      const auto it = map.find(k);
      const ControlAction* action = it == map.end() ? nullptr : &it->second;
      // Keys without an action (Tab, Return) are numbered after the map's.
      const int pointer = kKeyPointerBase + (action ? static_cast<int>(std::distance(map.begin(), it))
                                                    : static_cast<int>(map.size()) + (k & 0x1ff));
      physical(pointer, action, down, navKindOfKey(k, (e.key.keysym.mod & KMOD_SHIFT) != 0));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here the event's which is a device index; on removal it is an instance id, hence the
      // lookup through the joystick below.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          pads_.erase(it);
          break;
        }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      gamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      gamepadAxis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    default: break;
  }
}

// Asks the UI system what each pressed pointer holds now and skips those that hold nothing. Two
// pointers on one control give one entry, and without a UI system the set is empty.
std::set<const GameObject*> InputMapper::heldControls() const {
  std::set<const GameObject*> out;
  if (auto* ui = UiSystem::current())
    for (int p : pointersDown_)
      if (GameObject* g = ui->pointers().held(p)) out.insert(g);
  return out;
}

}  // namespace kb
