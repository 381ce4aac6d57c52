/*
 * Takes the queued input events in order and turns them into presses, clicks, focus moves or Input
 * state. Hit tests build the element list afresh from the scene, bottom first, and search it from
 * the back, so they go by what earlier events in the queue have changed. Pointer and focus presses
 * go through router_, while the back key and any-key buttons are clicked directly. At a scene
 * change, sceneUnloading saves what was held and sceneLoaded passes it to the listeners.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace kb {
namespace {

bool takesPointers(const GameObject& o) {
  // A button that is not interactable still counts, so it blocks what is beneath it and can answer
  // a tap through its refused listeners.
  if (o.getComponent<Button>() || o.getComponent<PressControl>()) return true;
  const Image* img = o.getComponent<Image>();
  return img && img->raycastTarget;
}

void collect(const UiLayout& layout, const Canvas& canvas, const GameObject& parent, const UiLayout::Frame& frame,
             float canvasScale, std::vector<UiElement>& out) {
  for (const auto& child : parent.children()) {
    // Skipping a child skips everything under it too.
    if (!child->activeInHierarchy() || child->destroyRequested()) continue;
    const UiLayout::Frame f = UiLayout::childFrame(frame, *child);
    // Added before its own children are visited, which puts parents under them. A canvas scale of
    // 1.5 and an accumulated y scale of 0.5 give a pixelScale of 0.75.
    out.push_back(UiElement{child.get(), &canvas, layout.toScreen(canvas, f.rect), canvasScale * f.scale.y});
    collect(layout, canvas, *child, f, canvasScale, out);
  }
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

UiSystem* UiSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<UiSystem>() : nullptr;
}

std::optional<ScreenRect> UiSystem::screenRect(const GameObject& object) const { return layout_.screenRect(object); }

std::vector<UiElement> UiSystem::elements() const {
  // Outermost active canvases, in scene order; then a stable sort by sortOrder.
  std::vector<const Canvas*> canvases;
  for (Canvas* c : engine_.scene().findComponents<Canvas>(false))
    if (UiLayout::canvasOf(c->gameObject()) == c && !c->gameObject().destroyRequested()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiElement> out;
  for (const Canvas* c : canvases) {
    // The same starting frame as UiLayout::frameOf, so these rectangles agree with screenRect.
    const UiLayout::Frame root{layout_.canvasArea(*c), Vec2(1.0f)};
    collect(layout_, *c, c->gameObject(), root, layout_.scaleOf(*c), out);
  }
  return out;
}

GameObject* UiSystem::topTarget(const Vec2& screen) const {
  const auto all = elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (takesPointers(*it->object) && it->rect.contains(screen)) return it->object;
  return nullptr;
}

GameObject* UiSystem::hitTest(const Vec2& screen) const { return PointerRouter::controlFor(topTarget(screen)); }

bool UiSystem::reachable(const GameObject& control) const {
  if (!control.activeInHierarchy() || control.destroyRequested()) return false;
  const auto r = screenRect(control);
  // Only the middle is tested: a control covered at its edges is still reachable, and one with
  // another control over its middle is not.
  return r && hitTest(r->center()) == &control;
}

// The predicate is a plain function pointer, so a lambda passed here cannot capture anything.
GameObject* UiSystem::topButton(bool (*wanted)(const Button&)) const {
  const auto all = elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const Button* b = it->object->getComponent<Button>();
    // The cheap flag tests come first, because reachable builds and searches the whole element
    // list again.
    if (b && wanted(*b) && b->interactable && reachable(*it->object)) return it->object;
  }
  return nullptr;
}

GameObject* UiSystem::backButton() const {
  return topButton([](const Button& b) { return b.backKey; });
}

GameObject* UiSystem::anyKeyButton() const {
  return topButton([](const Button& b) { return b.anyKey; });
}

void UiSystem::backKey(bool down) {
  if (down) {
    if (GameObject* b = backButton()) {
      // Remembers that the press went to a button, so that its release is swallowed as well, even
      // if the click removes that button. Without this, Input would get an Escape release with no
      // press before it.
      backTaken_ = true;
      b->getComponent<Button>()->click();
      return;
    }
  } else if (backTaken_) {
    backTaken_ = false;
    return;
  }
  Input::keyEvent("Escape", down);
}

// The focus pointer: Return or the pad's A down and up on the focused button, as a finger's tap.
constexpr int kFocusPointer = -2;

void UiSystem::navigate(NavEvent::Kind kind) {
  if (kind == NavEvent::Press) {
    focusShown_ = true;
    // With nothing to focus (a screen that only shows text) the press goes to its tap-anywhere.
    GameObject* f = focus();
    if (!f) f = anyKeyButton();
    // The target is handed over directly, so the zero position is not hit-tested here.
    if (f) router_.down(kFocusPointer, f, Vec2(0.0f), false);
    return;
  }
  if (kind == NavEvent::Release) {
    router_.up(kFocusPointer, nullptr);
    return;
  }
  // The first key only shows where the focus is.
  if (focusShown_) focus_.move(kind);
  focusShown_ = true;
}

int UiSystem::addSceneListener(SceneListener listener) {
  // Ids count upwards and are not handed out again, so removing an old id does not drop a newer
  // listener.
  sceneListeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void UiSystem::removeSceneListener(int id) { sceneListeners_.erase(id); }

void UiSystem::sceneUnloading(Scene&) {
  // Must be read before releaseAll, which lets go of the controls it describes.
  heldAtUnload_ = router_.heldTypes();
  router_.releaseAll();
}

void UiSystem::sceneLoaded(Scene&) {
  // Taken out and cleared before the listeners run, so what was held is reported for one load
  // only. The listeners are copied because one may add or remove listeners while the loop runs.
  const auto held = std::move(heldAtUnload_);
  heldAtUnload_.clear();
  const auto listeners = sceneListeners_;
  for (const auto& [id, l] : listeners) l(held);
}

void UiSystem::processInput() {
  Input::beginFrame();
  const auto hit = [this](const Vec2& p) { return hitTest(p); };
  for (auto& event : engine_.input().take()) {
    std::visit(
        [&](auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, PointerDown>) {
            // A press by screen position hides the focus mark; one sent straight to a target
            // leaves it as it is.
            if (!e.target) focusShown_ = false;
            if (e.target)
              router_.down(e.pointer, e.target.get(), e.screen, false);
            else
              router_.down(e.pointer, hitTest(e.screen), e.screen, true);
          } else if constexpr (std::is_same_v<T, PointerMove>) {
            router_.move(e.pointer, e.screen);
          } else if constexpr (std::is_same_v<T, PointerUp>) {
            router_.up(e.pointer, hit);
          } else if constexpr (std::is_same_v<T, KeyEvent>) {
            if (e.key == "Escape") {
              backKey(e.down);
            } else {
              // Input::key still gives the state before this event, because keyEvent is called
              // afterwards. A repeated down of a held key therefore taps nothing, and the key
              // reaches Input whether or not it tapped a button.
              if (e.down && !Input::key(e.key))
                if (GameObject* b = anyKeyButton()) {
                  anyKeyFrame_ = engine_.time().frame;
                  b->getComponent<Button>()->click();
                }
              Input::keyEvent(e.key, e.down);
            }
          } else if constexpr (std::is_same_v<T, NavEvent>) {
            // After a key has tapped an anyKey button, navigation events later in that frame are
            // dropped, so the same key press does not also act on the focus.
            if (anyKeyFrame_ != engine_.time().frame) navigate(e.kind);
          } else if constexpr (std::is_same_v<T, AxisEvent>) {
            Input::setAxis(e.axis, e.value);
          }
        },
        event);
  }
}

}  // namespace kb
