/*
 * Registers the services behaviours and, in the same call, connects the referee's playback
 * requests, which go through a hook and not a registered type.
 */
#include "services/ServicesTypes.h"

#include "platform/core/TypeRegistry.h"
#include "services/ads/AdController.h"
#include "services/leaderboard/LeaderBoard.h"
#include "services/replay/RefereeReplay.h"
#include "services/replay/replay.h"

namespace kb {
void registerServicesTypes() {
  auto& r = TypeRegistry::global();
  r.add<AdController>("AdController");
  r.add<LeaderBoard>("LeaderBoard");
  r.add<replay>("replay");
  connectRefereeReplay();
}
}  // namespace kb
