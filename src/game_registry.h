#pragma once
// The one place that knows every type and system of the game and its platform.
#include <memory>

#include "platform/core/Engine.h"

namespace kb {

// Registers every platform component and game behaviour for scene files and the console.
void registerAllTypes();
// An engine with every platform system installed (physics, input and UI, animation, audio, services).
std::unique_ptr<Engine> createGameEngine(Catalogue catalogue = Catalogue(defaultAssetDir()));

}  // namespace kb
