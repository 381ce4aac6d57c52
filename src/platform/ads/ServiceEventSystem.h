#pragma once
// Delivers the platform services' events on the main thread: in the input phase of every frame it
// advances the service queue by the frame's unscaled delta and drains it, then lets the ads'
// network move on (a house video that has played its length ends).
#include "platform/core/EngineSystem.h"

namespace kb {

class Engine;

// One step of the services alone: also what runs while a full-screen ad holds the game's frames.
void pumpServices(double unscaledDelta);

class ServiceEventSystem : public EngineSystem {
 public:
  explicit ServiceEventSystem(Engine& engine) : engine_(engine) {}
  void processInput() override;

 private:
  Engine& engine_;
};

}  // namespace kb
