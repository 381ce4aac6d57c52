/*
 * Builds the level-select buttons from a template and the saved progress. For each list entry
 * `FillList` copies the template, labels it, merges the stored unlock with the scene's own flags
 * and attaches the press handlers. `SaveAll` then finds the copies again by tag and writes their
 * state to the store, so it has to run after the list is filled.
 */
#include "career/select/LevelManager.h"

#include <algorithm>
#include <charconv>
#include <string>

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
  Button* furthestOpen = nullptr;
  for (Level& entry : LevelList) {
    GameObject* copy = instantiate(*tmpl);
    if (!copy) continue;
    // `SaveAll` finds the copies by this tag alone; an untagged copy would not be saved.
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
      // Without a stored unlock the scene's flags stand, so an entry set as open in the scene is
      // open before anything is saved, and `SaveAll` then stores its `UnLocked` value.
      b->unlocked = entry.UnLocked;
    }

    if (auto* control = copy->getComponent<Button>()) {
      control->interactable = entry.IsInteractable;
      // The label is read when the button is pressed, not when the list is built.
      Handle<LevelButton> pressed(b);
      // The handle is checked at press time, so a button that is gone by then loads nothing.
      control->addListener([pressed] {
        if (LevelButton* lb = pressed.get()) Scenes::load("Level" + lb->labelText());
      });
      Handle<LevelManager> self(this);
      control->addRefusedListener([self, pressed] {
        if (self && pressed) self->sayWhatUnlocks(pressed->labelText());
      });
      // Overwritten by each open entry, so the last one in list order gets the first focus: with 1
      // to 3 open and 4 locked, that is 3.
      if (control->interactable) furthestOpen = control;
    }
    if (GameObject* container = spacer.get()) copy->setParent(container, false);
  }
  if (furthestOpen) furthestOpen->firstFocus = true;
  SaveAll();
}

void LevelManager::sayWhatUnlocks(const std::string& label) {
  Label* message = lockedMessage.get();
  if (!message) return;
  int n = 0;
  // `n` stays 0 when the label does not start with a number or the number overflows. Label "5"
  // names match 4 as the one to win; "1" and unreadable labels get the general sentence.
  std::from_chars(label.data(), label.data() + label.size(), n);
  message->text = n > 1 ? "Match " + label + " is locked. Win match " + std::to_string(n - 1) + " to unlock it."
                        : "Match " + label + " is locked. Win the match before it to unlock it.";
}

// Each key takes the value of the last button that shows its label. Another copy of the game may
// have unlocked a match since this list was filled: a write here never takes an unlock back.
void LevelManager::SaveAll() {
  // Gathered first so that each key is written once: two buttons labelled "3" holding 0 and then 1
  // lead to a single write of 1.
  std::vector<std::pair<std::string, int>> values;
  for (GameObject* o : gameObject().scene()->findAllWithTag(kButtonTag)) {
    auto* b = o->getComponent<LevelButton>();
    if (!b) continue;
    const std::string key = keys::level(b->labelText());
    auto same = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == key; });
    if (same == values.end()) values.emplace_back(key, b->unlocked);
    else same->second = b->unlocked;
  }
  for (const auto& [key, value] : values) ProgressStore::setIntKeeping(key, value, 1);
}

// Clears the store only; buttons already built keep their state until the list is filled again.
void LevelManager::DeleteAll() {
  ProgressStore::deleteAll();
  Log::write("DeleteAll");
}

}  // namespace kb
