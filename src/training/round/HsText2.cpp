/*
 * The label is refreshed at start and on each update, and keeps its old text while no strike
 * spawner is registered.
 */
#include "training/round/HsText2.h"

#include "training/targets/spawnerScript.h"

namespace kb {

void HsText2::showScore() {
  Label* label = txtScores.get();
  if (!label) return;
  if (auto* s = spawnerScript::instance.get()) label->text = s->scoreText();
}

}  // namespace kb
