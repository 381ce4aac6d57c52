#include "training/TrainingTypes.h"

#include "platform/core/TypeRegistry.h"

namespace kb {
void registerTrainingTypes() {}
}  // namespace kb
