#pragma once
// The behaviour on the level-select button template and on each of its copies. It only holds
// what LevelManager writes; it does nothing by itself.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace kb {

class LevelButton : public Behaviour {
 public:
  Handle<Label> LevelText;    // the button's label: the match number
  std::int32_t unlocked = 0;  // 1: the button's match is unlocked
  Handle<Button> button;

  // The label's text, or "" when the template has no label.
  std::string labelText() const;

  template <class R>
  static void reflect(R& r) {
    r.field("LevelText", &LevelButton::LevelText)
        .field("unlocked", &LevelButton::unlocked)
        .field("button", &LevelButton::button);
  }
};

}  // namespace kb
