#pragma once
// Swaps the training intro for the main panel 4 seconds after the scene starts.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace kb {

class trainPanel : public Behaviour {
 public:
  static constexpr double kSwapDelay = 4.0;

  Handle<GameObject> mainPanel;    // shown after the wait
  Handle<GameObject> trainPanels;  // hidden after the wait

  void start() override {
    invoke("Trainng", kSwapDelay);
    invoke("doneTrain", kSwapDelay);
  }
  void Trainng() {
    if (GameObject* p = mainPanel.get()) p->setActive(true);
  }
  void doneTrain() {
    if (GameObject* p = trainPanels.get()) p->setActive(false);
  }

  template <class R>
  static void reflect(R& r) {
    r.field("mainPanel", &trainPanel::mainPanel).field("trainPanels", &trainPanel::trainPanels);
    r.op("Trainng", &trainPanel::Trainng).op("doneTrain", &trainPanel::doneTrain);
  }
};

}  // namespace kb
