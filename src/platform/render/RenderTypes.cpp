/*
 * Enters four component types in the global type registry, each under a text name that matches its
 * class name.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMesh.h"

namespace kb {
void registerRenderTypes() {
  auto& r = TypeRegistry::global();
  r.add<Camera>("Camera");
  r.add<Light>("Light");
  r.add<CameraFraming>("CameraFraming");
  r.add<SkinnedMesh>("SkinnedMesh");
}
}  // namespace kb
