#pragma once
// The training round: 30 seconds counted down from the moment a target spawner starts playing,
// shown as "Time :" and the whole seconds; when the time runs out the spawning stops, the music
// stops and the round's score is offered as the new best. The same controller serves the menu
// scenes "MainMeu" and "World1", where its countdown is idle and it only runs the best-score
// panel, the scene-change buttons and the quit button.
//
// The best score lives as decimal text under the progress-store key "0" (the value of
// `GamePreferences::HighScore`); "HighScore" is a different key that also receives it.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Label.h"

namespace kb {

class GameController : public Behaviour {
 public:
  // The key of the training best score, and its reads and writes.
  struct GamePreferences {
    static inline std::string HighScore = "0";
    static void save(const std::string& score);
    static std::string getSave();
    static std::string getsaved2();
  };

  static constexpr float kRoundSeconds = 30.0f;

  static inline Handle<GameController> instance;

  Handle<Label> theTimer;
  Handle<AudioSource> audio;  // replaced at start by the audio source of this object
  std::string sfx;            // click of the best-score and quit buttons
  Handle<Label> hsText;
  Handle<Label> score;
  Handle<GameObject> HsPanel;
  Handle<GameObject> trainScore;
  bool gameFinished = false;

  void awake() override;
  void start() override;
  void update() override;

  void getHighScore();
  void GameOver();
  void stopMusic();
  Routine Delay();
  void showHighScore();
  void CloseHighScore();
  void ChangeScenes(const std::string& name);
  void ExitScenes();

  float timeLeft() const { return theTimeLeft; }

  template <class R>
  static void reflect(R& r) {
    r.field("theTimer", &GameController::theTimer)
        .field("audio", &GameController::audio)
        .field("sfx", &GameController::sfx)
        .field("hsText", &GameController::hsText)
        .field("score", &GameController::score)
        .field("HsPanel", &GameController::HsPanel)
        .field("trainScore", &GameController::trainScore)
        .field("gameFinished", &GameController::gameFinished)
        .readOnly("theTimeLeft", [](const GameController& g) { return g.theTimeLeft; });
    r.op("getHighScore", &GameController::getHighScore)
        .op("GameOver", &GameController::GameOver)
        .op("stopMusic", &GameController::stopMusic)
        .op("showHighScore", &GameController::showHighScore)
        .op("CloseHighScore", &GameController::CloseHighScore)
        .op("ChangeScenes", &GameController::ChangeScenes)
        .op("ExitScenes", &GameController::ExitScenes);
  }

 private:
  static bool isMenuScene();
  void showTime();
  void endRound();

  float theTimeLeft = kRoundSeconds;
};

}  // namespace kb
