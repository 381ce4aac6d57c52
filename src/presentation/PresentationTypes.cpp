#include "presentation/PresentationTypes.h"

#include "platform/core/TypeRegistry.h"

namespace kb {
void registerPresentationTypes() {}
}  // namespace kb
