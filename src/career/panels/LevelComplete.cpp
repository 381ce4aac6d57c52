/*
 * Passes the match panels' requests on to the current referee and strike spawner, which keeps both
 * of their headers out of the panel template.
 */
#include "career/panels/LevelComplete.h"

#include "bout/referee/GameContollers.h"
#include "training/targets/spawnerScript.h"

namespace kb::matchpanel {

void resetBout() {
  if (auto* referee = GameContollers::instance.get()) referee->doReset2();
}

void addBonus(std::int32_t points) {
  if (auto* spawner = spawnerScript::instance.get()) spawner->addScore(points);
}

// `text` is written only when the result is true.
bool spawnerScoreText(std::string& text) {
  auto* spawner = spawnerScript::instance.get();
  if (!spawner) return false;
  const Label* label = spawner->myScore.get();
  if (!label) return false;
  text = label->text;
  return true;
}

}  // namespace kb::matchpanel
