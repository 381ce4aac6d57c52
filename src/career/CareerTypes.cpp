#include "career/CareerTypes.h"

#include "platform/core/TypeRegistry.h"

namespace kb {
void registerCareerTypes() {}
}  // namespace kb
