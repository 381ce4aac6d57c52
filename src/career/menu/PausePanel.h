#pragma once
// The pause control of a match: pausing stops the game's clock (time scale 0), shows the pause
// panel and hides both fighters; resuming undoes it. Neither checks the current state. While the
// bout's replay runs (after a knockdown, and after the bout on the way to its end panel) the pause
// button on this object is not offered: it cannot be tapped, and the back key passes it by.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace kb {

class PausePanel : public Behaviour {
 public:
  Handle<GameObject> PauseBtnPanel;
  Handle<GameObject> PauseBtnPanel2;  // the panel shown while paused
  Handle<GameObject> TurnOFFPlayer;
  Handle<GameObject> TurnOFFEnemy;
  static bool Ispause;  // true while the pause panel is shown; process-wide

  void start() override;
  void update() override;
  void onDestroy() override;
  void ShowPausePanel();
  void HidePausePanel();

  template <class R>
  static void reflect(R& r) {
    r.field("PauseBtnPanel", &PausePanel::PauseBtnPanel)
        .field("PauseBtnPanel2", &PausePanel::PauseBtnPanel2)
        .field("TurnOFFPlayer", &PausePanel::TurnOFFPlayer)
        .field("TurnOFFEnemy", &PausePanel::TurnOFFEnemy)
        .staticField("Ispause", &PausePanel::Ispause);
    r.op("ShowPausePanel", &PausePanel::ShowPausePanel).op("HidePausePanel", &PausePanel::HidePausePanel);
  }

 private:
  bool pausedHere_ = false;
};

}  // namespace kb
