#include "platform/ads/ServiceEventSystem.h"

#include "platform/ads/AdsSdk.h"
#include "platform/ads/ServiceQueue.h"
#include "platform/core/Engine.h"

namespace kb {

void ServiceEventSystem::processInput() {
  ServiceQueue::global().drain(engine_.time().unscaledDelta);
  AdsSdk::instance().tick();
}

}  // namespace kb
