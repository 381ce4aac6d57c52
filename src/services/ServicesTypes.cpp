#include "services/ServicesTypes.h"

#include "platform/core/TypeRegistry.h"

namespace kb {
void registerServicesTypes() {}
}  // namespace kb
