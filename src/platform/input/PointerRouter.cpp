/*
 * Remembers which control each pointer went down on and sends it the press, the release and any
 * click. Presses are kept as handles that go null on destruction, and both up and releaseAll empty
 * their part of the map before calling controls, so a callback that re-enters the router finds
 * those presses gone.
 */
#include "platform/input/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"

namespace kb {

GameObject* PointerRouter::controlFor(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    if (o->getComponent<Button>() || o->getComponent<PressControl>()) return o;
  return nullptr;
}

void PointerRouter::down(int pointer, GameObject* hit, const Vec2& screen, bool positional) {
  // This hit test finds nothing, so a positional press ends without a click; one that is not
  // positional can still click.
  if (presses_.count(pointer)) up(pointer, [](const Vec2&) { return nullptr; });
  GameObject* control = controlFor(hit);
  // Nothing is recorded for a hidden control, so this pointer's later move and up do nothing.
  if (!control || !control->activeInHierarchy()) return;
  presses_[pointer] = Press{Handle<GameObject>(control), positional, screen};
  if (auto* p = control->getComponent<PressControl>()) p->press();
}

void PointerRouter::move(int pointer, const Vec2& screen) {
  auto it = presses_.find(pointer);
  if (it != presses_.end()) it->second.screen = screen;
}

void PointerRouter::up(int pointer, const HitTest& hitTest) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  const Press press = it->second;
  presses_.erase(it);
  GameObject* control = press.control.get();
  if (!control) return;
  // Release comes before the visibility check, so a control hidden during the press still gets it.
  if (auto* p = control->getComponent<PressControl>()) p->release();
  if (!press.control) return;  // the release may have destroyed it
  auto* button = control->getComponent<Button>();
  if (!button || !control->activeInHierarchy()) return;
  const bool over = !press.positional || (hitTest && controlFor(hitTest(press.screen)) == control);
  if (over) button->click();
}

std::map<int, std::vector<std::string>> PointerRouter::heldTypes() const {
  std::map<int, std::vector<std::string>> out;
  for (const auto& [id, p] : presses_)
    if (const GameObject* control = p.control.get())
      for (const auto& c : control->components())
        if (c->alive() && c->type()) out[id].push_back(c->type()->name);
  return out;
}

void PointerRouter::releaseAll() {
  const auto presses = std::move(presses_);
  // A moved-from map has no guaranteed content, so it is emptied explicitly.
  presses_.clear();
  for (const auto& [id, p] : presses)
    if (GameObject* control = p.control.get())
      if (auto* pc = control->getComponent<PressControl>()) pc->release();
}

bool PointerRouter::isHeld(const GameObject& control) const {
  for (const auto& [id, p] : presses_)
    if (p.control.get() == &control) return true;
  return false;
}

GameObject* PointerRouter::held(int pointer) const {
  auto it = presses_.find(pointer);
  return it == presses_.end() ? nullptr : it->second.control.get();
}

}  // namespace kb
