/*
 * Makes the game's types known and builds the engine that runs them. createGameEngine() registers
 * the types, constructs the engine and then installs the platform systems in a fixed order.
 */
#include "game_registry.h"

#include "bout/BoutTypes.h"
#include "bout/markers/MarkerTypes.h"
#include "career/CareerTypes.h"
#include "platform/ads/AdsTypes.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimTypes.h"
#include "platform/automation/AutomationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/core/CoreTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "presentation/PresentationTypes.h"
#include "services/ServicesTypes.h"
#include "training/TrainingTypes.h"

namespace kb {

void registerAllTypes() {
  registerCoreTypes();
  registerRenderTypes();
  registerPhysicsTypes();
  registerAnimTypes();
  registerAudioTypes();
  registerUiTypes();
  registerPlatformServiceTypes();
  registerAutomationTypes();
  registerBoutTypes();
  registerMarkerTypes();
  registerCareerTypes();
  registerTrainingTypes();
  registerPresentationTypes();
  registerServicesTypes();
}

// Gives the errors in animation data, which checkAssets() in main joins to those from scenes and
// prefabs.
std::vector<LoadError> checkExtraAssets(const Catalogue& catalogue) { return checkAnimationAssets(catalogue); }

// Registration comes first so that scenes loaded through the engine can name these types. The
// catalogue is moved into the engine, which the caller then owns.
std::unique_ptr<Engine> createGameEngine(Catalogue catalogue) {
  registerAllTypes();
  auto engine = std::make_unique<Engine>(std::move(catalogue));
  // Order within each frame phase: physics, input and UI, animation, audio, services.
  installPhysicsSystem(*engine);
  installUiSystem(*engine);
  installAnimationSystem(*engine);
  installAudioSystem(*engine);
  installServiceSystems(*engine);
  return engine;
}

}  // namespace kb
