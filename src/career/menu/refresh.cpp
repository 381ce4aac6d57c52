#include "career/menu/refresh.h"

#include "career/store/ProgressKeys.h"
#include "platform/app/App.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"

namespace kb {

namespace {
// Used only when the settings file lacks the address.
const std::string kDefaultPrivacyPolicyUrl = "https://kickbout.example/privacy";
}  // namespace

void refresh::PrivatePolicy() { App::openUrl(Settings::text("privacyPolicyUrl", kDefaultPrivacyPolicyUrl)); }

void refresh::RefreshLevel() { Scenes::load(sceneBuildIndex); }

void refresh::ExitGame() {
  App::quit();
  Scenes::quit();
  Log::write("you've Quit the game");
}

void refresh::DeletePlayerPref() {
  // Match 16 is left unlocked on purpose: only matches 1 to 15 are erased.
  for (int n = 1; n < keys::kMatchCount; ++n) ProgressStore::deleteKey(keys::level(n));
  Log::write("You've erased the levels");
  Scenes::load(sceneBuildIndex);
}

void refresh::EraseLevelScorePrefs() { ProgressStore::deleteAll(); }

}  // namespace kb
