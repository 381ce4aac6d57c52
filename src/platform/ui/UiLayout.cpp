/*
 * Finds an object's rectangle by walking down to it from its outermost canvas. frameOf starts with
 * the canvas's whole area at scale 1 and hands a Frame through childFrame for each object on the
 * way; canvasRect, screenRect and pixelScale take what they need from the last one. Frames are not
 * cached, so a call follows the current transforms and screen size.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"

namespace kb {

// At least one pixel each way keeps scaleOf above zero, which canvasArea and toCanvas divide by.
void UiLayout::setScreenSize(float w, float h) { screen_ = Vec2(std::max(1.0f, w), std::max(1.0f, h)); }

Canvas* UiLayout::canvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  // The walk goes on to the root, so the last canvas found is the outermost.
  for (const GameObject* o = &object; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) found = c;
  return found;
}

// With a 1280x720 reference on a 1600x720 screen the scale is min(1.25, 1) = 1, and canvasArea is
// then 1600x720 units.
float UiLayout::scaleOf(const Canvas& canvas) const {
  const Vec2 ref = glm::max(canvas.referenceResolution, Vec2(1.0f));
  return std::min(screen_.x / ref.x, screen_.y / ref.y);
}

CanvasRect UiLayout::canvasArea(const Canvas& canvas) const { return CanvasRect{Vec2(0.0f), screen_ / scaleOf(canvas)}; }

namespace {
// The cell of a child of a grid: its place among the active siblings in reading order.
std::optional<UiLayout::Frame> gridCell(const UiLayout::Frame& parent, const GameObject& child) {
  const GameObject* holder = child.parent();
  const GridLayout* grid = holder ? holder->getComponent<GridLayout>() : nullptr;
  if (!grid || !child.activeSelf()) return std::nullopt;
  int index = 0;
  for (const auto& sibling : holder->children()) {
    if (sibling.get() == &child) break;
    // Inactive siblings and those about to be destroyed take no cell, so the ones after them close
    // the gap.
    if (sibling->activeSelf() && !sibling->destroyRequested()) ++index;
  }
  const int columns = std::max(1, grid->columns);
  // With 3 columns, index 5 falls in column 2 of row 1, both counted from 0.
  const int col = index % columns, row = index / columns;
  const Vec2 cell = grid->cellSize * parent.scale;
  const Vec2 step = (grid->cellSize + grid->spacing) * parent.scale;
  const Vec2 topLeft(parent.rect.min.x + grid->padding.x * parent.scale.x,
                     parent.rect.min.y + parent.rect.size.y - grid->padding.y * parent.scale.y);
  // Canvas y points up, so rows subtract from the top edge. With 80 high cells, spacing 10 and
  // scale 1, the middle of row 1 is 90 + 40 = 130 below topLeft.
  const Vec2 center(topLeft.x + col * step.x + cell.x * 0.5f, topLeft.y - row * step.y - cell.y * 0.5f);
  const Vec3& ls = child.transform().localScale;
  UiLayout::Frame f;
  f.scale = parent.scale * Vec2(ls.x, ls.y);
  const Vec2 size = cell * Vec2(ls.x, ls.y);
  f.rect = CanvasRect{center - size * 0.5f, size};
  return f;
}
}  // namespace

UiLayout::Frame UiLayout::childFrame(const Frame& parent, const GameObject& child) {
  if (auto cell = gridCell(parent, child)) return *cell;
  const Vec3& lp = child.transform().localPosition;
  const Vec2 offset = Vec2(lp.x, lp.y) * parent.scale;
  const Vec3& ls = child.transform().localScale;
  Frame f;
  f.scale = parent.scale * Vec2(ls.x, ls.y);
  const RectTransform* rt = child.getComponent<RectTransform>();
  if (!rt) {
    // A group's own scale does not resize its rectangle; it reaches the children through f.scale.
    f.rect = CanvasRect{parent.rect.min + offset, parent.rect.size};
    return f;
  }
  if (rt->fill) {
    // The parent's rectangle, scaled about the pivot.
    const Vec2 pivotPoint = parent.rect.min + rt->pivot * parent.rect.size + offset;
    // The parent's size already includes the parent's scale, so only the child's own is applied
    // here, whereas rt->size below needs the accumulated f.scale.
    const Vec2 size = parent.rect.size * Vec2(ls.x, ls.y);
    f.rect = CanvasRect{pivotPoint - rt->pivot * size, size};
    return f;
  }
  const Vec2 anchorPoint = parent.rect.min + rt->anchor * parent.rect.size;
  const Vec2 size = rt->size * f.scale;
  // In a 1280x720 parent at the origin with scale 1, anchor and pivot (1, 1), offset (-10, -10)
  // and size 100x50 put the pivot at (1270, 710) and the corner at (1170, 660).
  f.rect = CanvasRect{anchorPoint + offset - rt->pivot * size, size};
  return f;
}

std::optional<UiLayout::Frame> UiLayout::frameOf(const GameObject& object) const {
  const Canvas* canvas = canvasOf(object);
  if (!canvas) return std::nullopt;
  // The chain from just below the canvas down to the object.
  std::vector<const GameObject*> chain;
  // Gathered from the object upwards and laid out in reverse, since each frame needs its parent's.
  // For the canvas's own object the chain is empty and the result is the whole area.
  for (const GameObject* o = &object; o && o != &canvas->gameObject(); o = o->parent()) chain.push_back(o);
  Frame f{canvasArea(*canvas), Vec2(1.0f)};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it);
  return f;
}

std::optional<CanvasRect> UiLayout::canvasRect(const GameObject& object) const {
  auto f = frameOf(object);
  if (!f) return std::nullopt;
  return f->rect;
}

std::optional<ScreenRect> UiLayout::screenRect(const GameObject& object) const {
  auto f = frameOf(object);
  if (!f) return std::nullopt;
  // canvasOf cannot be null here, because frameOf has already found a canvas.
  return toScreen(*canvasOf(object), f->rect);
}

std::optional<float> UiLayout::pixelScale(const GameObject& object) const {
  auto f = frameOf(object);
  if (!f) return std::nullopt;
  return scaleOf(*canvasOf(object)) * f->scale.y;
}

ScreenRect UiLayout::toScreen(const Canvas& canvas, const CanvasRect& r) const {
  const float k = scaleOf(canvas);
  // The top edge in canvas space becomes the screen y: on a 720 high screen at scale 1, a
  // rectangle from 660 to 710 starts at y = 10.
  return ScreenRect{r.min.x * k, screen_.y - (r.min.y + r.size.y) * k, r.size.x * k, r.size.y * k};
}

Vec2 UiLayout::toCanvas(const Canvas& canvas, const Vec2& p) const {
  const float k = scaleOf(canvas);
  return Vec2(p.x / k, (screen_.y - p.y) / k);
}

}  // namespace kb
