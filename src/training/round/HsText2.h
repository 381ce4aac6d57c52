#pragma once
// A rich-text mirror of the strike spawner's score.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"

namespace kb {

class HsText2 : public Behaviour {
 public:
  Handle<Label> txtScores;

  void start() override { showScore(); }
  void update() override { showScore(); }

  template <class R>
  static void reflect(R& r) {
    r.field("txtScores", &HsText2::txtScores);
  }

 private:
  void showScore();
};

}  // namespace kb
