/*
 * Passes clicks, presses and releases on to whatever is attached to the control. A click on a
 * button that is not interactable reaches only its refused listeners; otherwise the bindings run
 * before the listeners. A press or release updates the held flag first, then tells the enabled
 * behaviours, then invokes its own bindings.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace kb {

void Button::click() {
  if (!interactable) {
    const auto refused = refused_;
    for (const auto& l : refused) l();
    return;
  }
  // Copies: a listener may load a scene or change the lists.
  const auto bindings = onClick;
  const auto listeners = listeners_;
  for (const auto& b : bindings) b.invoke();
  for (const auto& l : listeners) l();
}

void PressControl::press() {
  held_ = true;
  Handle<GameObject> self(&gameObject());
  for (Behaviour* b : gameObject().getComponents<Behaviour>())
    if (b->enabled) b->onPointerDown();
  // A behaviour told of the press may have destroyed this object, so the handle is tested before
  // onPress is read.
  if (self)
    for (const auto& b : onPress) b.invoke();
}

void PressControl::release() {
  held_ = false;
  Handle<GameObject> self(&gameObject());
  for (Behaviour* b : gameObject().getComponents<Behaviour>())
    if (b->enabled) b->onPointerUp();
  if (self)
    for (const auto& b : onRelease) b.invoke();
}

}  // namespace kb
