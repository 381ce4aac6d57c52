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
  if (o.getComponent<Button>() || o.getComponent<PressControl>()) return true;
  const Image* img = o.getComponent<Image>();
  return img && img->raycastTarget;
}

void collect(const UiLayout& layout, const Canvas& canvas, const GameObject& parent, const UiLayout::Frame& frame,
             float canvasScale, std::vector<UiElement>& out) {
  for (const auto& child : parent.children()) {
    if (!child->activeInHierarchy() || child->destroyRequested()) continue;
    const UiLayout::Frame f = UiLayout::childFrame(frame, *child);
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

void UiSystem::processInput() {
  Input::beginFrame();
  const auto hit = [this](const Vec2& p) { return hitTest(p); };
  for (auto& event : engine_.input().take()) {
    std::visit(
        [&](auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, PointerDown>) {
            if (e.target)
              router_.down(e.pointer, e.target.get(), e.screen, false);
            else
              router_.down(e.pointer, hitTest(e.screen), e.screen, true);
          } else if constexpr (std::is_same_v<T, PointerMove>) {
            router_.move(e.pointer, e.screen);
          } else if constexpr (std::is_same_v<T, PointerUp>) {
            router_.up(e.pointer, hit);
          } else if constexpr (std::is_same_v<T, KeyEvent>) {
            Input::keyEvent(e.key, e.down);
          } else if constexpr (std::is_same_v<T, AxisEvent>) {
            Input::setAxis(e.axis, e.value);
          }
        },
        event);
  }
}

}  // namespace kb
