/*
 * Starting sets up a repeating call that copies the family's template under the spawner, and
 * raises the playing flag. A press comes back in two calls: one looks up the fighter and triggers
 * its animator, the other adds the points and clears the children. The running score is kept
 * nowhere but in the label's text, so each addition reads that text, adds and writes it back.
 */
#include "training/targets/spawnerScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/store/ScoreText.h"

namespace kb {

template <class Family>
void TargetSpawner<Family>::awake() {
  if (!instance) instance = this;
}

template <class Family>
void TargetSpawner<Family>::start() {
  SpawnProcess();
  isGamePlaying = true;
}

template <class Family>
void TargetSpawner<Family>::SpawnProcess() {
  // The interval is also the first wait, so targets are due 2.5, 5 and 7.5 seconds after the
  // start.
  invokeRepeating("Spawn", kSpawnInterval, kSpawnInterval);
}

template <class Family>
void TargetSpawner<Family>::Spawn() {
  GameObject* tmpl = loadResource(Family::kTemplate);
  if (!tmpl) {
    // A scene without its target template trains nothing, but the round still runs.
    Log::write(std::string("no target template \"") + Family::kTemplate + "\" in this scene's resources");
    return;
  }
  GameObject* target = instantiate(*tmpl, &gameObject());
  if (!target) return;
  // Position and scale are local, so they are relative to the spawner and replace the template's
  // own values.
  target->transform().localPosition = Vec3(0.0f, 40.0f, 0.0f);
  target->transform().localScale = Vec3(kTargetScale);
}

template <class Family>
void TargetSpawner<Family>::makeMove(const std::string& trigger) {
  // Without a fighter tagged "Player" the press still scores; there is just no one to move.
  GameObject* player = gameObject().scene() ? gameObject().scene()->findWithTag("Player") : nullptr;
  // Stored even when null, so the readable path does not go on naming an earlier fighter.
  Boxer = player;
  if (!player) {
    anim = nullptr;
    return;
  }
  Animator* a = player->getComponent<Animator>();
  // An animator on the fighter itself wins over one on a child.
  if (!a) a = player->getComponentInChildren<Animator>();
  anim = a;
  if (a) a->setTrigger(trigger);
}

template <class Family>
void TargetSpawner<Family>::addScore(int points) {
  // A label reading "500" becomes "575" after 75 points. Without a label the points are dropped,
  // but the targets are still cleared.
  if (Label* label = myScore.get()) label->text = std::to_string(addScores(scoreFromText(label->text), points));
  removeKids();
  // The stored number is a fixed 100, whatever the points or the score.
  if constexpr (Family::kMarksScoreKey) ProgressStore::setInt("score", 100);
}

template <class Family>
void TargetSpawner<Family>::removeKids() {
  for (const auto& child : gameObject().children()) destroy(child.get());
}

template <class Family>
std::string TargetSpawner<Family>::scoreText() const {
  const Label* label = myScore.get();
  return label ? label->text : std::string();
}

template class TargetSpawner<StrikeTargets>;
template class TargetSpawner<CurlTargets>;

}  // namespace kb
