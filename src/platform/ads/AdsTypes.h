#pragma once
namespace kb {
class Engine;
// Registers the platform service components (ads, social, replay) and installs their systems.
void registerServiceTypes();
void installServiceSystems(Engine& engine);
}  // namespace kb
