#pragma once
// The target spawner of a training scene: a new target under the spawner every 2.5 seconds, all
// at the same spot. A press on a target plays its move on the fighter tagged "Player", adds its
// points to the score label and clears every target the spawner holds.
//
// `spawnerScript` places strike targets ("ScoreBtns"), `spawnerScript9` curl targets
// ("ScoreBtns 9"). The round controller watches `isGamePlaying` and the text of `myScore`, and
// ends the spawning by cancelling the spawner's delayed calls; the match-complete panels add
// their bonus through `addScore`.
#include <cstdint>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"
#include "training/targets/TargetFamilies.h"

namespace kb {

template <class Family>
class TargetSpawner : public Behaviour {
 public:
  static constexpr double kSpawnInterval = 2.5;
  static constexpr float kTargetScale = 0.7376393f;

  // The spawner of the current scene: the first one created claims it.
  static inline Handle<TargetSpawner> instance;

  Handle<Label> myScore;       // the running score, always a decimal integer
  bool isGamePlaying = false;  // set at start, never cleared

  void awake() override;
  void start() override;

  void SpawnProcess();
  void Spawn();
  void makeMove(const std::string& trigger);
  void addScore(int points);
  void removeKids();

  // The text of the score label; empty when the scene gave the spawner none.
  std::string scoreText() const;

  template <class R>
  static void reflect(R& r) {
    r.field("myScore", &TargetSpawner::myScore).field("isGamePlaying", &TargetSpawner::isGamePlaying);
    r.readOnly("Boxer", [](const TargetSpawner& s) { return s.Boxer ? s.Boxer->path() : std::string(); });
    r.op("SpawnProcess", &TargetSpawner::SpawnProcess)
        .op("Spawn", &TargetSpawner::Spawn)
        .op("makeMove", &TargetSpawner::makeMove)
        .op("addScore", &TargetSpawner::addScore)
        .op("removeKids", &TargetSpawner::removeKids);
  }

 private:
  Handle<Animator> anim;    // the fighter's animation controller, as the last move found it
  Handle<GameObject> Boxer;  // the fighter, as the last move found it
};

using spawnerScript = TargetSpawner<StrikeTargets>;
using spawnerScript9 = TargetSpawner<CurlTargets>;

extern template class TargetSpawner<StrikeTargets>;
extern template class TargetSpawner<CurlTargets>;

}  // namespace kb
