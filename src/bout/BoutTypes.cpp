/*
 * Enters the bout's behaviours in the process-wide type registry, pairing each class with the text
 * it is looked up by. The hold controls and hit zones are aliases of templates, and an alias
 * leaves no name at run time, so these strings alone carry their names.
 */
#include "bout/BoutTypes.h"

#include "bout/fighter/fighterController.h"
#include "bout/hits/enemyCollision.h"
#include "bout/hits/playerCollision.h"
#include "bout/input/HoldControls.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "bout/referee/GameContollers.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
void registerBoutTypes() {
  auto& r = TypeRegistry::global();
  // These nine differ only in the flag their template argument points to, so a swapped pair would
  // still compile.
  r.add<walkBackController>("walkBackController");
  r.add<walkForwardController>("walkForwardController");
  r.add<rightPivot>("rightPivot");
  r.add<LeftPivot>("LeftPivot");
  r.add<moveRight>("moveRight");
  r.add<Moveleft>("Moveleft");
  r.add<Block>("Block");
  r.add<LBlock>("LBlock");
  r.add<RBlock>("RBlock");
  r.add<fighterController>("fighterController");
  r.add<enemyController>("enemyController");
  r.add<enemyController2>("enemyController2");
  r.add<enemyController3>("enemyController3");
  r.add<EnemyController4>("EnemyController4");
  r.add<enemyCollision>("enemyCollision");
  r.add<enemyCollision2>("enemyCollision2");
  r.add<enemyCollision3>("enemyCollision3");
  r.add<enemyCollision4>("enemyCollision4");
  r.add<playerCollision>("playerCollision");
  r.add<GameContollers>("GameContollers");
}
}  // namespace kb
