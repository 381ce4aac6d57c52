/*
 * The label is rewritten from the registered spawners at start and on each update, and start also
 * stores its text. With no spawner the label keeps the text it had, and that text is stored.
 */
#include "training/round/HsText.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"
#include "training/targets/spawnerScript.h"

namespace kb {

void HsText::showScores() {
  Label* label = hsText.get();
  if (!label) return;
  if (auto* s = spawnerScript::instance.get()) label->text = s->scoreText();
  // Written second, so it replaces the strike score set just above.
  if (auto* s = spawnerScript9::instance.get()) label->text = s->scoreText();
}

void HsText::start() {
  showScores();
  const Label* label = hsText.get();
  if (!label) return;
  ProgressStore::setString("HighScore", label->text);
  Log::write(std::to_string(ProgressStore::getInt("HighScore")));
  showScores();
  ProgressStore::setString("HighScore", label->text);
}

void HsText::update() { showScores(); }

}  // namespace kb
