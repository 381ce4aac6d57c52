#pragma once
// The level-select list: one button per entry of LevelList, labelled with its match number,
// pressable when the entry says so or when the match's unlock key is exactly 1, and opening the
// career scene "Level" + label. What it shows is written back to the store at once, so after the
// first visit every listed match has an unlock key. A tap on a locked match says which win unlocks
// it; the keyboard and gamepad focus starts on the furthest match open.
#include <vector>

#include "career/select/Level.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace kb {

class LevelManager : public Behaviour {
 public:
  Handle<GameObject> levelButton;  // the template copied once per entry
  std::vector<Level> LevelList;    // the entries, in display order
  Handle<GameObject> spacer;       // the container the copies go under
  // Where a tap on a locked match says what unlocks it (may be left empty).
  Handle<Label> lockedMessage;

  void start() override;
  void FillList();
  void SaveAll();
  // Erases the whole progress store, the training best included; bound to a button.
  void DeleteAll();

  template <class R>
  static void reflect(R& r) {
    r.field("levelButton", &LevelManager::levelButton)
        .field("LevelList", &LevelManager::LevelList)
        .field("spacer", &LevelManager::spacer)
        .field("lockedMessage", &LevelManager::lockedMessage);
    r.op("FillList", &LevelManager::FillList).op("SaveAll", &LevelManager::SaveAll).op("DeleteAll", &LevelManager::DeleteAll);
  }

 private:
  void sayWhatUnlocks(const std::string& label);
};

}  // namespace kb
