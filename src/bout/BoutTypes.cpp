#include "bout/BoutTypes.h"

#include "platform/core/TypeRegistry.h"

namespace kb {
void registerBoutTypes() {}
}  // namespace kb
