/*
 * Reads the match number back from the label, the text `LevelManager` builds keys and scene names
 * from.
 */
#include "career/select/LevelButton.h"

namespace kb {

std::string LevelButton::labelText() const {
  const Label* l = LevelText.get();
  return l ? l->text : std::string();
}

}  // namespace kb
