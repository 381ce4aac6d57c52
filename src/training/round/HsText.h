#pragma once
// A mirror of the training score elsewhere in the scene. The curl spawner's score wins where a
// scene has both spawners. At start the score is also copied under "HighScore".
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"

namespace kb {

class HsText : public Behaviour {
 public:
  Handle<Label> hsText;

  void start() override;
  void update() override;

  template <class R>
  static void reflect(R& r) {
    r.field("hsText", &HsText::hsText);
  }

 private:
  void showScores();
};

}  // namespace kb
