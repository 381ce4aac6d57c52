#pragma once
// The one place that knows every type and system of the game and its platform.
#include <memory>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"

namespace kb {

// Registers every platform component and game behaviour for scene files and the console.
void registerAllTypes();
// Validation of the data files that are not scenes or prefabs (rigs, clips, controllers).
std::vector<LoadError> checkExtraAssets(const Catalogue& catalogue);
// An engine with every platform system installed (physics, input and UI, animation, audio, services).
std::unique_ptr<Engine> createGameEngine(Catalogue catalogue = Catalogue(defaultAssetDir()));

}  // namespace kb
