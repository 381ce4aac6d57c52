#pragma once
// Delivers the platform services' events on the main thread: in the input phase of every frame it
// advances the service queue by the frame's unscaled delta and drains it, then lets a rewarded
// video that has played its length end.
#include "platform/core/EngineSystem.h"

namespace kb {

class Engine;

class ServiceEventSystem : public EngineSystem {
 public:
  explicit ServiceEventSystem(Engine& engine) : engine_(engine) {}
  void processInput() override;

 private:
  Engine& engine_;
};

}  // namespace kb
