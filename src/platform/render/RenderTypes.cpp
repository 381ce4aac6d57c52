#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace kb {
void registerRenderTypes() {
  auto& r = TypeRegistry::global();
  r.add<Camera>("Camera");
  r.add<Light>("Light");
  r.add<CameraFraming>("CameraFraming");
}
}  // namespace kb
