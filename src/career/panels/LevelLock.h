#pragma once
// A lock cover that can hide its own object. The match-complete panels' LoadLevels hides the one
// registered in Instance: the first cover to be created claims it while it is empty.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace kb {

class LevelLock : public Behaviour {
 public:
  static Handle<LevelLock> Instance;
  Handle<GameObject> lockBtn;

  void awake() override;
  void active();

  template <class R>
  static void reflect(R& r) {
    r.field("lockBtn", &LevelLock::lockBtn);
    r.op("active", &LevelLock::active);
  }
};

}  // namespace kb
