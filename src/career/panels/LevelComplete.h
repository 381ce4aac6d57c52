#pragma once
// The match-complete panel of career match N (1..15), the win panel of scene "MatchN". Being
// shown brings it to life: it unlocks match N + 1, asks the referee to reset the bout, adds the
// match bonus to the strike spawner's score, shows that score and copies it to "HighScore".
// Creation and start both unlock and both add the bonus, so a shown panel adds it twice and
// "HighScore" gets the score after the first bonus only.
#include <cstdint>
#include <string>
#include <type_traits>

#include "career/panels/LevelLock.h"
#include "career/store/ProgressKeys.h"
#include "platform/store/ScoreText.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Label.h"

namespace kb {

// The bonus of winning career match n.
constexpr std::int32_t matchBonus(int n) {
  switch (n) {
    case 1: return 1000;
    case 2: return 2500;
    case 3: return 5000;
    case 4: return 10000;
    case 5: return 25000;
    case 6: return 125000;
    case 7: return 135000;
    default: return 140000;  // matches 8 to 15
  }
}

// What a panel asks of the bout and of the strike spawner. Each call is skipped when the scene
// has no referee or no spawner.
namespace matchpanel {
void resetBout();                      // the referee's doReset2
void addBonus(std::int32_t points);    // the spawner's addScore
// The text of the spawner's score label; false when there is no spawner (or no label).
bool spawnerScoreText(std::string& text);

struct Plain {};
// Panels 1 and 2 carry a second score text that nothing reads; kept for their scenes.
struct WithScores {
  [[maybe_unused]] std::string scores;
};
}  // namespace matchpanel

template <int N>
class LevelComplete : public Behaviour,
                      private std::conditional_t<(N <= 2), matchpanel::WithScores, matchpanel::Plain> {
 public:
  static_assert(N >= 1 && N <= 15);
  static constexpr float kSlideSpeed = 10.0f;  // units per second at full deflection

  Handle<Label> txtScores;  // the panel's score label

  void awake() override {
    UnlockLevels();
    matchpanel::addBonus(ContractComplete);
  }

  void start() override {
    UnlockLevels();
    showSpawnerScore();
    matchpanel::addBonus(ContractComplete);
    // The text shown before the second bonus went in.
    ProgressStore::setString(keys::kHighScore, scoreLabelText());
  }

  void update() override {
    const float along = Input::axis("Horizontal") * static_cast<float>(Time::deltaTime()) * kSlideSpeed;
    transform().translate(transform().right() * along);
    showSpawnerScore();
  }

  // Hides the registered lock cover, then lets every behaviour on its object react.
  void LoadLevels() {
    LevelLock* lock = LevelLock::Instance.get();
    if (!lock) return;
    lock->active();
    lock->gameObject().sendMessage("active");
  }

  void getHighScore() {
    showSpawnerScore();
    ProgressStore::setString(keys::kHighScore, scoreLabelText());
    Log::write(std::to_string(readStoredScore(keys::kHighScore)));
  }

  template <class R>
  static void reflect(R& r) {
    r.field("txtScores", &LevelComplete::txtScores)
        .readOnly("ContractComplete", [](const LevelComplete& p) { return p.ContractComplete; });
    r.op("LoadLevels", &LevelComplete::LoadLevels).op("getHighScore", &LevelComplete::getHighScore);
  }

 protected:
  void UnlockLevels() {
    matchpanel::resetBout();
    ProgressStore::setInt(keys::level(N + 1), 1);
  }

  std::string currentLevel;
  std::int32_t worldIndex = 0;
  std::int32_t levelIndex = 0;

 private:
  void showSpawnerScore() {
    std::string text;
    if (!matchpanel::spawnerScoreText(text)) return;
    if (Label* l = txtScores.get()) l->text = text;
  }
  std::string scoreLabelText() const {
    const Label* l = txtScores.get();
    return l ? l->text : std::string();
  }

  std::int32_t ContractComplete = matchBonus(N);
  [[maybe_unused]] std::int32_t score = 0;
  [[maybe_unused]] bool showTwoStars = false;
  [[maybe_unused]] bool showThreeStars = false;
};

using LevelComplete1 = LevelComplete<1>;
using LevelComplete2 = LevelComplete<2>;
using LevelComplete3 = LevelComplete<3>;
using LevelComplete4 = LevelComplete<4>;
using LevelComplete5 = LevelComplete<5>;
using LevelComplete6 = LevelComplete<6>;
using LevelComplete7 = LevelComplete<7>;
using LevelComplete8 = LevelComplete<8>;
using LevelComplete9 = LevelComplete<9>;
using LevelComplete10 = LevelComplete<10>;
using LevelComplete11 = LevelComplete<11>;
using LevelComplete12 = LevelComplete<12>;
using LevelComplete13 = LevelComplete<13>;
using LevelComplete14 = LevelComplete<14>;
using LevelComplete15 = LevelComplete<15>;

}  // namespace kb
