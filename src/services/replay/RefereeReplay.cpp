/*
 * Installs a hook that captures nothing and passes slowAround on to the replay service.
 */
#include "services/replay/RefereeReplay.h"

#include "bout/referee/ReplayRequests.h"
#include "platform/replay/ReplayService.h"

namespace kb {
void connectRefereeReplay() { ReplayRequests::hook = [](double slowAround) { ReplayService::requestPlayback(slowAround); }; }
}  // namespace kb
