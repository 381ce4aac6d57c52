/*
 * Hands the fighter template to the current replay service, if there is one, and forwards playback
 * requests.
 */
#include "services/replay/replay.h"

#include "platform/replay/ReplayService.h"

namespace kb {

void replay::start() {
  if (ReplayService* r = ReplayService::current()) r->registerTemplate(appleBoxer.get());
}

void replay::ReplayBout() { ReplayService::requestPlayback(); }

}  // namespace kb
