#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

// Two buttons whose middles are this close in height are on one row.
constexpr float kRowSlack = 8.0f;

bool readsBefore(const ScreenRect& a, const ScreenRect& b) {
  const Vec2 ca = a.center(), cb = b.center();
  if (std::fabs(ca.y - cb.y) > kRowSlack) return ca.y < cb.y;
  return ca.x < cb.x;
}

}  // namespace

bool FocusNavigator::canFocus(const GameObject& o) const {
  const Button* b = o.getComponent<Button>();
  if (!b || (!b->interactable && !b->hasRefusedListeners())) return false;
  // An invisible tap area (a text screen's "tap anywhere") takes no focus.
  if (const Image* img = o.getComponent<Image>(); img && img->color.a <= 0.0f && img->sprite.empty()) return false;
  return ui_.reachable(o);
}

std::vector<GameObject*> FocusNavigator::focusable() const {
  std::vector<GameObject*> out;
  for (const UiElement& e : ui_.elements())
    if (canFocus(*e.object)) out.push_back(e.object);
  return out;
}

GameObject* FocusNavigator::firstFocus(const std::vector<GameObject*>& all) const {
  if (all.empty()) return nullptr;
  // The top-most marked button: a panel's, over its screen's.
  GameObject* marked = nullptr;
  for (const UiElement& e : ui_.elements()) {
    const Button* b = e.object->getComponent<Button>();
    if (b && b->firstFocus && std::find(all.begin(), all.end(), e.object) != all.end()) marked = e.object;
  }
  if (marked) return marked;
  // Else the first in reading order: the top-left of the screen.
  GameObject* first = all.front();
  for (GameObject* o : all) {
    const auto a = ui_.screenRect(*o), b = ui_.screenRect(*first);
    if (a && b && readsBefore(*a, *b)) first = o;
  }
  return first;
}

GameObject* FocusNavigator::focus() {
  GameObject* current = focus_.get();
  const bool valid = current && canFocus(*current);
  if (valid && moved_) return current;
  GameObject* lost = valid ? nullptr : current;
  if (GameObject* b = behind_.get(); !valid && b && b != lost && canFocus(*b)) {
    focus_ = Handle<GameObject>(b);
    behind_ = {};
    moved_ = true;
    return b;
  }
  // Until the player moves it the focus follows the screen's first focus, which a list built as
  // the screen starts (the level select's furthest match) may only set a frame later.
  const auto all = focusable();
  GameObject* first = firstFocus(all);
  if (valid && first == current) return current;
  moved_ = false;
  if (lost && lost != first) behind_ = Handle<GameObject>(lost);
  focus_ = first ? Handle<GameObject>(first) : Handle<GameObject>();
  return first;
}

void FocusNavigator::move(NavEvent::Kind kind) {
  GameObject* from = focus();
  if (!from) return;
  moved_ = true;
  const auto all = focusable();
  if (kind == NavEvent::Next || kind == NavEvent::Previous) {
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return;
    std::size_t i = static_cast<std::size_t>(it - all.begin());
    i = kind == NavEvent::Next ? (i + 1) % all.size() : (i + all.size() - 1) % all.size();
    focus_ = Handle<GameObject>(all[i]);
    return;
  }
  const auto fromRect = ui_.screenRect(*from);
  if (!fromRect) return;
  Vec2 dir(0.0f);
  if (kind == NavEvent::Up) dir = Vec2(0, -1);
  if (kind == NavEvent::Down) dir = Vec2(0, 1);
  if (kind == NavEvent::Left) dir = Vec2(-1, 0);
  if (kind == NavEvent::Right) dir = Vec2(1, 0);
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* o : all) {
    if (o == from) continue;
    const auto r = ui_.screenRect(*o);
    if (!r) continue;
    const Vec2 d = r->center() - fromRect->center();
    const float along = d.x * dir.x + d.y * dir.y;
    const float across = std::fabs(d.x * dir.y) + std::fabs(d.y * dir.x);
    if (along < 1.0f) continue;
    const float score = along + 0.5f * across;
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  if (best) focus_ = Handle<GameObject>(best);
}

}  // namespace kb
