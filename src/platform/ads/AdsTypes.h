#pragma once
namespace kb {
class Engine;
// Registers the platform service components (ads, social, replay) and installs their systems:
// the ServiceEventSystem that delivers ad and social events, and the ReplayService.
void registerPlatformServiceTypes();
void installServiceSystems(Engine& engine);
// Back to a fresh process state for the services: no pending events, the house network, signed
// out, scores in memory (tests).
void resetServiceState();
}  // namespace kb
