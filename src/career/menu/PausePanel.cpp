#include "career/menu/PausePanel.h"

#include "platform/core/Engine.h"
#include "platform/replay/ReplayService.h"
#include "platform/ui/Button.h"

namespace kb {

bool PausePanel::Ispause = false;

namespace {
void show(const Handle<GameObject>& h, bool on) {
  if (GameObject* o = h.get()) o->setActive(on);
}
}  // namespace

void PausePanel::start() { Ispause = false; }

void PausePanel::update() {
  if (Button* pause = gameObject().getComponent<Button>()) {
    const ReplayService* replay = ReplayService::current();
    pause->interactable = !(replay && replay->playing());
  }
}

void PausePanel::ShowPausePanel() {
  Ispause = true;
  show(PauseBtnPanel2, true);
  show(TurnOFFPlayer, false);
  show(TurnOFFEnemy, false);
  Time::setTimeScale(0.0);
  pausedHere_ = true;
}

void PausePanel::HidePausePanel() {
  Ispause = false;
  show(PauseBtnPanel2, false);
  show(TurnOFFPlayer, true);
  show(TurnOFFEnemy, true);
  Time::setTimeScale(1.0);
  pausedHere_ = false;
}

// Leaving the match while paused (a pause-panel button that loads the menu) must not carry a
// stopped clock into the next scene, where nothing could start it again.
void PausePanel::onDestroy() {
  if (!pausedHere_) return;
  Ispause = false;
  if (Engine* e = Engine::currentOrNull()) e->time().timeScale = 1.0;
}

}  // namespace kb
