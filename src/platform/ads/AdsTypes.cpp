/*
 * Ties the ad, social and replay services to the engine: component types by name, per-engine
 * systems, and a reset of the process-wide state.
 */
#include "platform/ads/AdsTypes.h"

#include <memory>

#include "platform/ads/AdDisplay.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/ServiceEventSystem.h"
#include "platform/ads/ServiceQueue.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/replay/ReplayService.h"
#include "platform/replay/ReplayTracked.h"
#include "platform/replay/ReplayView.h"
#include "platform/social/LeaderboardDisplay.h"
#include "platform/social/SocialService.h"

namespace kb {

void registerPlatformServiceTypes() {
  auto& r = TypeRegistry::global();
  r.add<AdDisplay>("AdDisplay");
  r.add<LeaderboardDisplay>("LeaderboardDisplay");
  r.add<ReplayView>("ReplayView");
  r.add<ReplayTracked>("ReplayTracked");
}

void installServiceSystems(Engine& engine) {
  // Each system is added only if the engine lacks it, so a second call changes nothing.
  if (!engine.system<ServiceEventSystem>()) engine.addSystem(std::make_unique<ServiceEventSystem>(engine));
  if (!engine.system<ReplayService>()) engine.addSystem(std::make_unique<ReplayService>(engine));
}

void resetServiceState() {
  // The queue is emptied first: waiting events hold raw pointers to the network that the next line
  // replaces.
  ServiceQueue::global().clear();
  AdsSdk::instance().reset();
  SocialService::instance().reset();
}

}  // namespace kb
