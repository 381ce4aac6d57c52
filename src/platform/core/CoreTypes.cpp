/*
 * Adds SceneEvents to the global type registry under that same name.
 */
#include "platform/core/CoreTypes.h"

#include "platform/core/SceneEvents.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
void registerCoreTypes() { TypeRegistry::global().add<SceneEvents>("SceneEvents"); }
}  // namespace kb
