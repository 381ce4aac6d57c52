#include "training/round/GameController.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/store/ScoreText.h"
#include "training/targets/spawnerScript.h"

namespace kb {

void GameController::GamePreferences::save(const std::string& score) { ProgressStore::setString(HighScore, score); }
std::string GameController::GamePreferences::getSave() { return ProgressStore::getString(HighScore); }
std::string GameController::GamePreferences::getsaved2() { return ProgressStore::getString(HighScore); }

namespace {
void show(const Handle<Label>& label, const std::string& text) {
  if (Label* l = label.get()) l->text = text;
}
// Copies a spawner's score into a label; a spawner missing from the scene leaves it as it is.
template <class Spawner>
void showScoreOf(const Handle<Label>& label) {
  if (Spawner* s = Spawner::instance.get()) show(label, s->scoreText());
}
}  // namespace

void GameController::awake() {
  if (!instance) instance = this;
  Log::write(ProgressStore::getString("HighScore"));
  // A first launch has no best yet: "0" is stored before anything reads it as a number.
  if (GamePreferences::getSave().empty()) GamePreferences::save("0");
}

void GameController::start() {
  audio = gameObject().getComponent<AudioSource>();
  getHighScore();
}

bool GameController::isMenuScene() {
  const std::string& name = Scenes::activeName();
  return name == "MainMeu" || name == "World1";
}

void GameController::update() {
  if (isMenuScene()) return;
  // The spawners raise their flags when they start and never lower them, so the round counts
  // from the first spawner's start and keeps counting below zero once it has ended.
  const spawnerScript* strike = spawnerScript::instance.get();
  const spawnerScript9* curl = spawnerScript9::instance.get();
  if ((strike && strike->isGamePlaying) || (curl && curl->isGamePlaying))
    theTimeLeft -= static_cast<float>(Time::deltaTime());
  showTime();
  if (theTimeLeft >= 0.0f) return;
  endRound();
}

void GameController::showTime() {
  // Only the seconds within the minute are shown, padded to two digits; a round is 30 s long.
  const float minutes = std::floor(theTimeLeft / 60.0f);
  const int seconds = static_cast<int>(std::floor(theTimeLeft - 60.0f * minutes));
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", seconds);
  show(theTimer, std::string("Time :") + digits);
}

void GameController::endRound() {
  // Runs in every frame after the time has run out, as long as the scene lives.
  gameFinished = true;
  show(theTimer, "Time : 0");
  GameOver();
  if (GameObject* t = trainScore.get()) t->setActive(false);
  stopMusic();
  if (spawnerScript* s = spawnerScript::instance.get()) s->cancelInvoke();
  if (spawnerScript9* s = spawnerScript9::instance.get()) s->cancelInvoke();
  showScoreOf<spawnerScript>(hsText);
  showScoreOf<spawnerScript>(score);
  showScoreOf<spawnerScript9>(hsText);
  startRoutine(Delay());
}

void GameController::GameOver() {
  // The label is compared as it stood before this call copies the round's score into it, so the
  // first end frame compares the stored best with itself and the next one offers the round's score.
  if (const Label* shown = hsText.get()) {
    const std::string text = shown->text;
    if (scoreFromText(GamePreferences::getSave()) < scoreFromText(text)) {
      ProgressStore::setString("HighScore", text);
      GamePreferences::save(text);
    }
  }
  showScoreOf<spawnerScript>(hsText);
  showScoreOf<spawnerScript9>(hsText);
  showScoreOf<spawnerScript>(score);
  Log::write("TrainingComplete");
  Log::write(ProgressStore::getString("HighScore"));
}

void GameController::getHighScore() {
  const std::string best = GamePreferences::getSave();
  show(hsText, best);
  show(score, best);
}

void GameController::stopMusic() {
  if (AudioSource* a = audio.get()) a->stop();
  Log::write("stoppedMusic");
}

Routine GameController::Delay() {
  co_await wait(2.0);
  if (GameObject* t = trainScore.get()) t->setActive(false);
}

void GameController::showHighScore() {
  if (GameObject* panel = HsPanel.get()) panel->setActive(true);
  AudioSource::playClipAtPoint(sfx, transform().position());
}

void GameController::CloseHighScore() {
  if (GameObject* panel = HsPanel.get()) panel->setActive(false);
}

void GameController::ChangeScenes(const std::string& name) { Scenes::load(name); }

void GameController::ExitScenes() {
  AudioSource::playClipAtPoint(sfx, transform().position());
  Scenes::quit();
}

}  // namespace kb
