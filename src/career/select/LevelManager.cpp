#include "career/select/LevelManager.h"

#include "career/select/LevelButton.h"
#include "career/store/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Button.h"

namespace kb {

namespace {
const std::string kButtonTag = "LevelButton";
}

void LevelManager::start() {
  FillList();
  Log::write(ProgressStore::getString(keys::kHighScore));
}

void LevelManager::FillList() {
  GameObject* tmpl = levelButton.get();
  if (!tmpl) {
    Log::write("LevelManager: no levelButton template; the list stays empty");
    return;
  }
  for (Level& entry : LevelList) {
    GameObject* copy = instantiate(*tmpl);
    if (!copy) continue;
    copy->tag = kButtonTag;
    auto* b = copy->getComponent<LevelButton>();
    if (!b) {
      Log::write("LevelManager: the levelButton template has no LevelButton");
      destroy(copy);
      continue;
    }
    if (Label* label = b->LevelText.get()) label->text = entry.LevelText;

    if (ProgressStore::getInt(keys::level(b->labelText())) == 1) {
      entry.UnLocked = 1;
      entry.IsInteractable = true;
      b->unlocked = 1;
    } else {
      b->unlocked = entry.UnLocked;
    }

    if (auto* control = copy->getComponent<Button>()) {
      control->interactable = entry.IsInteractable;
      // The label is read when the button is pressed, not when the list is built.
      Handle<LevelButton> pressed(b);
      control->addListener([pressed] {
        if (LevelButton* lb = pressed.get()) Scenes::load("Level" + lb->labelText());
      });
    }
    if (GameObject* container = spacer.get()) copy->setParent(container, false);
  }
  SaveAll();
}

void LevelManager::SaveAll() {
  for (GameObject* o : gameObject().scene()->findAllWithTag(kButtonTag)) {
    if (auto* b = o->getComponent<LevelButton>()) ProgressStore::setInt(keys::level(b->labelText()), b->unlocked);
  }
}

void LevelManager::DeleteAll() {
  ProgressStore::deleteAll();
  Log::write("DeleteAll");
}

}  // namespace kb
