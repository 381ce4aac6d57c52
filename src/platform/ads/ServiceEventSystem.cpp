/*
 * Runs one step of the services; the queue drains first, so AdsSdk ticks after the clock has
 * advanced.
 */
#include "platform/ads/ServiceEventSystem.h"

#include "platform/ads/AdsSdk.h"
#include "platform/ads/ServiceQueue.h"
#include "platform/core/Engine.h"

namespace kb {

void pumpServices(double unscaledDelta) {
  ServiceQueue::global().drain(unscaledDelta);
  AdsSdk::instance().tick();
}

void ServiceEventSystem::processInput() { pumpServices(engine_.time().unscaledDelta); }

}  // namespace kb
