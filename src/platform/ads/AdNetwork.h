#pragma once
// Where ads come from. The SDK asks its network how each load turns out and delivers the
// outcome through the service queue after the network's delay. Two networks exist: the offline
// house-ad network that the game ships with (HouseAdNetwork) and a scripted one for tests
// (ScriptedAdNetwork).
#include <string>

#include "platform/ads/AdRequest.h"

namespace kb {

enum class AdFormat { Banner, Interstitial, RewardedVideo };
const char* formatName(AdFormat f);

struct AdLoadOutcome {
  bool filled = false;
  double delaySeconds = 0.0;  // from the load call to its loaded or failed event
  std::string error;          // why it was not filled
  std::string headline;       // what a filled ad advertises (the frontend draws it)
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual AdLoadOutcome load(AdFormat format, const std::string& unitId, const AdRequest& request) = 0;
};

}  // namespace kb
