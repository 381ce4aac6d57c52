#pragma once
// The menu buttons' actions: the privacy-policy page, loading a scene named in the scene,
// quitting, and the two ways of erasing saved progress. None asks for confirmation.
#include <string>

#include "platform/core/Behaviour.h"

namespace kb {

class refresh : public Behaviour {
 public:
  // The name of the scene that RefreshLevel and DeletePlayerPref open (a name, not a number).
  std::string sceneBuildIndex;

  // The address comes from the settings ("privacyPolicyUrl").
  void PrivatePolicy();
  void RefreshLevel();
  void ExitGame();
  // Locks matches 1 to 15 again; match 16, the scores and the training best stay.
  void DeletePlayerPref();
  // Erases every key of the progress store, the training best included.
  void EraseLevelScorePrefs();

  template <class R>
  static void reflect(R& r) {
    r.field("sceneBuildIndex", &refresh::sceneBuildIndex);
    r.op("PrivatePolicy", &refresh::PrivatePolicy)
        .op("RefreshLevel", &refresh::RefreshLevel)
        .op("ExitGame", &refresh::ExitGame)
        .op("DeletePlayerPref", &refresh::DeletePlayerPref)
        .op("EraseLevelScorePrefs", &refresh::EraseLevelScorePrefs);
  }
};

}  // namespace kb
